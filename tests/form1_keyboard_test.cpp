// Enter runs a cycle, as a click on a blank point does: in both modes,
// wherever the focus is, once per press. Cycles are counted from what the
// window announces to screen readers, recorded as in
// form1_announcement_test: Qt sends accessibility updates only while its
// platform side is active, which the offscreen platform never switches on
// itself, so the test does.

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <optional>

#include "tests/support/accessibility_updates.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "tests/support/word_model.hpp"
#include "window/form1.hpp"

using coincidenze::Form1;
using namespace coincidenze::testing_support;

namespace {

// A key as the platform hands it over, to whatever has the focus in the
// window (the window itself when nothing has); `repeat` marks a held key's
// repeats.
void send_key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    QKeyEvent event(
        type, key, modifiers,
        key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString(), repeat);
    QApplication::sendEvent(target, &event);
}

}  // namespace

class Form1KeyboardTest : public WindowTest {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void enter_runs_one_cycle_data();
    void enter_runs_one_cycle();
    void other_enters_run_nothing_data();
    void other_enters_run_nothing();
    void enter_refuses_as_a_click_does();
    void enter_that_closes_the_refusal_runs_no_cycle();
    void text_box_interface_is_the_programs_under_updates();

  private:
    // Puts the window in `mode` ("random", or "manual" with 255 typed) and
    // the focus on `focus`: "Text1", "mode button" or "nothing".
    void prepare(const QString& mode, const QString& focus) const;
};

void Form1KeyboardTest::initTestCase() {
    receive_accessibility_updates();
}

void Form1KeyboardTest::init() {
    WindowTest::init();
    recorded_updates().clear();
}

void Form1KeyboardTest::prepare(const QString& mode, const QString& focus) const {
    if (mode == QLatin1String("manual")) {
        choose_manual_with(QStringLiteral("255"));
    }
    if (focus == QLatin1String("Text1")) {
        click_control(u"Text1");
    } else if (focus == QLatin1String("mode button")) {
        click_control(mode == QLatin1String("manual") ? u"Option2" : u"Option1");
    } else if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    recorded_updates().clear();
}

void Form1KeyboardTest::enter_runs_one_cycle_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    for (const char* mode : {"random", "manual"}) {
        for (const char* focus : {"Text1", "mode button", "nothing"}) {
            QTest::addRow("%s, focus on %s, Return", mode, focus)
                << mode << focus << static_cast<int>(Qt::Key_Return) << 0;
        }
        QTest::addRow("%s, focus on Text1, keypad Enter", mode)
            << mode << "Text1" << static_cast<int>(Qt::Key_Enter)
            << static_cast<int>(Qt::KeypadModifier);
    }
}

// One press and release, one cycle: manual mode reads the box, random mode
// draws a word; the captions are the model's for the word shown, the
// announcement says them once, and the focus stays where it was.
void Form1KeyboardTest::enter_runs_one_cycle() {
    QFETCH(QString, mode);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    prepare(mode, focus);
    QWidget* const focus_before = QApplication::focusWidget();
    QTest::keyClick(m_form->windowHandle(), static_cast<Qt::Key>(key),
                    Qt::KeyboardModifiers(modifiers));

    const Captions shown = captions();
    const std::optional<std::uint32_t> word =
        coincidenze::word_model::word_shown(shown.input.toStdString());
    QVERIFY2(word.has_value(), qPrintable(shown.input));
    if (mode == QLatin1String("manual")) {
        QCOMPARE(*word, 255U);
    } else {
        QVERIFY(*word <= 65534U);
    }
    QCOMPARE(shown, captions_of(*word));
    QCOMPARE(announcements(), QStringList{announcement_of(*word)});
    QCOMPARE(QApplication::focusWidget(), focus_before);
    QVERIFY(m_form->refusal_message() == nullptr);
}

void Form1KeyboardTest::other_enters_run_nothing_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("release_only");

    QTest::newRow("Shift+Return") << static_cast<int>(Qt::ShiftModifier) << false << false;
    QTest::newRow("Ctrl+Return") << static_cast<int>(Qt::ControlModifier) << false << false;
    QTest::newRow("Alt+Return") << static_cast<int>(Qt::AltModifier) << false << false;
    QTest::newRow("Meta+Return") << static_cast<int>(Qt::MetaModifier) << false << false;
    QTest::newRow("Shift+keypad Enter")
        << static_cast<int>(Qt::ShiftModifier | Qt::KeypadModifier) << false << false;
    QTest::newRow("a held Return's repeat") << 0 << true << false;
    QTest::newRow("a Return release alone") << 0 << false << true;
}

void Form1KeyboardTest::other_enters_run_nothing() {
    QFETCH(int, modifiers);
    QFETCH(bool, repeat);
    QFETCH(bool, release_only);

    prepare(QStringLiteral("manual"), QStringLiteral("Text1"));
    const Captions before = captions();
    if (!release_only) {
        send_key(QEvent::KeyPress, Qt::Key_Return, Qt::KeyboardModifiers(modifiers), repeat);
    }
    send_key(QEvent::KeyRelease, Qt::Key_Return, Qt::KeyboardModifiers(modifiers), false);
    QCOMPARE(captions(), before);
    QCOMPARE(announcements(), QStringList());
    QVERIFY(m_form->refusal_message() == nullptr);
}

// A refused entry under Enter: the click's warning, no caption changed,
// nothing announced; closed, the focus is back on Text1 with the entry
// selected.
void Form1KeyboardTest::enter_refuses_as_a_click_does() {
    choose_manual_with(QStringLiteral("65536"));
    const Captions before = captions();
    recorded_updates().clear();
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    const QString warned = box->text();
    QCOMPARE(captions(), before);
    QCOMPARE(announcements(), QStringList());
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
    auto* text1 = find<QLineEdit>(u"Text1");
    QTRY_COMPARE(QApplication::focusWidget(), text1);
    QCOMPARE(text1->selectedText(), QStringLiteral("65536"));

    // The same entry clicked: the same warning.
    click_blank();
    QVERIFY(m_form->refusal_message() != nullptr);
    QCOMPARE(m_form->refusal_message()->text(), warned);
    QTest::keyClick(m_form->refusal_message(), Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
}

// The Enter that closes the warning: its press closes it; its release and a
// held key's repeats then reach the window and must start nothing, neither
// a cycle nor a second warning. The next press is a cycle again.
void Form1KeyboardTest::enter_that_closes_the_refusal_runs_no_cycle() {
    choose_manual_with(QStringLiteral("-1"));
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(box));

    QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Return);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), m_form);
    for (int i = 0; i < 3; ++i) {
        send_key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true);
    }
    send_key(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, false);
    QCoreApplication::processEvents();
    QVERIFY(m_form->refusal_message() == nullptr);
    QCOMPARE(announcements(), QStringList());
    QCOMPARE(find<QLineEdit>(u"Text1")->selectedText(), QStringLiteral("-1"));

    QTest::keyClick(m_form->windowHandle(), Qt::Key_Return);
    QVERIFY(m_form->refusal_message() != nullptr);
    QTest::keyClick(m_form->refusal_message(), Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
}

// With updates flowing while the window is built, as under a screen reader
// that runs before the program starts, Text1 still gets the program's own
// interface: one attribute run over the whole entry, where Qt's own
// reports an empty run at each offset.
void Form1KeyboardTest::text_box_interface_is_the_programs_under_updates() {
    choose_manual_with(QStringLiteral("65536"));
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(find<QLineEdit>(u"Text1"))->textInterface();
    QVERIFY(text != nullptr);
    int start = -1;
    int end = -1;
    text->attributes(2, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 5);
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(Form1& /*started*/) {
    return std::make_unique<Form1KeyboardTest>();
}

#include "form1_keyboard_test.moc"
