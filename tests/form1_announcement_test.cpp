// What the window tells a screen reader after each click cycle, read from
// the accessibility updates it sends. Qt sends updates only while its
// platform side is active; the offscreen platform never switches that on
// itself, so the test does, as Qt's own accessibility tests do, and installs
// an update handler that records every update instead of passing it on.

#include <qpa/qwindowsysteminterface.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "layout/form1_layout.hpp"
#include "tests/support/accessibility_updates.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/form1.hpp"

using coincidenze::Form1;
using namespace coincidenze::testing_support;

namespace {

// Inside the box a child widget gets by default (0, 0, 100 x 30), where the
// announcer would sit if it were ever shown; no control covers it.
constexpr QPoint announcer_default_corner{2, 2};

// Clicks `gap_ms` apart, each a press and an instant release, handed to Qt
// as the windowing system hands them over: with their own timestamps, so
// that Qt itself makes a double-click of two presses close in time and
// place, as it does for a user. 'b' is a left click on the blank point,
// 'l' one on Label14, 'r' a right click on the blank point, and 'd' QTest's
// own double-click on the blank point.
void quick_clicks(const QWidget& form, QStringView pattern, ulong gap_ms) {
    // Far past any timestamp QTest has used, and rising from call to call.
    static ulong timestamp = 1UL << 30U;
    timestamp += 10'000;
    QWindow* window = form.windowHandle();
    const QPoint on_label =
        form.findChild<QWidget*>(QStringLiteral("Label14"))->geometry().center();
    for (const QChar kind : pattern) {
        if (kind == u'd') {
            QTest::mouseDClick(window, Qt::LeftButton, {}, blank_point);
            continue;
        }
        const QPoint at = kind == u'l' ? on_label : blank_point;
        const Qt::MouseButton button = kind == u'r' ? Qt::RightButton : Qt::LeftButton;
        const QPointF global = form.mapToGlobal(QPointF(at));
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, timestamp, QPointF(at), global, button, button, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, timestamp + 1, QPointF(at), global, Qt::NoButton, button,
            QEvent::MouseButtonRelease);
        timestamp += gap_ms;
    }
}

}  // namespace

class Form1AnnouncementTest : public WindowTest {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void each_cycle_is_announced();
    void random_cycles_announce_what_they_show();
    void every_quick_click_runs_a_cycle_data();
    void every_quick_click_runs_a_cycle();
    void refusal_announces_only_its_warning();
    void clicks_on_controls_announce_nothing_data();
    void clicks_on_controls_announce_nothing();
    void announcer_is_never_hit_nor_seen();
};

void Form1AnnouncementTest::initTestCase() {
    receive_accessibility_updates();
}

void Form1AnnouncementTest::init() {
    // Built with updates already flowing, as under a screen reader that runs
    // before the program starts.
    WindowTest::init();
    recorded_updates().clear();
}

// Manual mode: each click announces the word it shows, once; the next click
// announces it again although nothing has changed. The focus stays where
// the user left it. (What each entry shows and how it is worded is the
// cycle's, tested in click_cycle_test.)
void Form1AnnouncementTest::each_cycle_is_announced() {
    choose_manual_with(QStringLiteral("255"));
    QWidget* focus_before = QApplication::focusWidget();
    recorded_updates().clear();

    click_blank();
    QCOMPARE(captions(), captions_of(255));
    QCOMPARE(announcements(), QStringList{announcement_of(255)});

    click_blank();
    QCOMPARE(announcements(), QStringList(2, announcement_of(255)));
    QCOMPARE(QApplication::focusWidget(), focus_before);
}

void Form1AnnouncementTest::random_cycles_announce_what_they_show() {
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        click_blank();
        const std::optional<std::uint32_t> word =
            coincidenze::word_model::word_shown(captions().input.toStdString());
        QVERIFY2(word.has_value(), qPrintable(captions().input));
        expected << announcement_of(*word);
    }
    QCOMPARE(announcements(), expected);
}

void Form1AnnouncementTest::every_quick_click_runs_a_cycle_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("gap_ms");
    QTest::addColumn<int>("cycles");
    // Qt's double-click interval is 400 ms.
    QTest::newRow("double-click") << "bb" << 60 << 2;
    QTest::newRow("triple-click") << "bbb" << 60 << 3;
    QTest::newRow("ten clicks 90 ms apart") << "bbbbbbbbbb" << 90 << 10;
    QTest::newRow("twenty clicks 25 ms apart") << QString(20, u'b') << 25 << 20;
    QTest::newRow("blank, label, blank") << "blb" << 60 << 2;
    QTest::newRow("label then blank") << "lb" << 60 << 1;
    QTest::newRow("right double-click, then left") << "rrb" << 60 << 1;
    QTest::newRow("slow pair") << "bb" << 800 << 2;
    QTest::newRow("QTest double-click") << "d" << 0 << 2;
    QTest::newRow("QTest double-click, then a quick click") << "db" << 60 << 3;
}

// However fast they come, each left press and release on a blank point is
// one cycle; a double-click is two, whatever Qt makes of the second press.
void Form1AnnouncementTest::every_quick_click_runs_a_cycle() {
    QFETCH(QString, pattern);
    QFETCH(int, gap_ms);
    QFETCH(int, cycles);
    choose_manual_with(QStringLiteral("255"));
    recorded_updates().clear();

    quick_clicks(*m_form, pattern, static_cast<ulong>(gap_ms));
    QCOMPARE(announcements(), QStringList(cycles, announcement_of(255)));
}

// The warning speaks for itself (an alert); the captions, unchanged, are
// not announced again, neither when it opens nor when it closes.
void Form1AnnouncementTest::refusal_announces_only_its_warning() {
    choose_manual_with(QStringLiteral("255"));
    click_blank();
    choose_manual_with(QStringLiteral("65536"));
    recorded_updates().clear();

    click_blank();
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    QVERIFY(announcements().isEmpty());
    QVERIFY(std::any_of(recorded_updates().begin(), recorded_updates().end(),
                        [](const AccessibilityUpdate& update) {
                            return update.type == QAccessible::ObjectShow &&
                                   update.role == QAccessible::AlertMessage;
                        }));

    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(m_form->refusal_message() == nullptr);
    QVERIFY(announcements().isEmpty());
}

void Form1AnnouncementTest::clicks_on_controls_announce_nothing_data() {
    QTest::addColumn<QString>("control");
    for (const coincidenze::ControlRow& row : coincidenze::form1_controls) {
        QTest::addRow("%s", qPrintable(name_of(row))) << name_of(row);
    }
}

void Form1AnnouncementTest::clicks_on_controls_announce_nothing() {
    QFETCH(QString, control);
    choose_manual_with(QStringLiteral("255"));
    recorded_updates().clear();

    click_control(control);
    QVERIFY(announcements().isEmpty());
}

// The announcer is in the window for assistive technology only: not drawn,
// not under the pointer, not found by a reader that looks under the pointer.
void Form1AnnouncementTest::announcer_is_never_hit_nor_seen() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_form);
    QAccessibleInterface* announcer = nullptr;
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->role() == QAccessible::Notification) {
            announcer = window->child(i);
        }
    }
    if (announcer == nullptr) {
        QFAIL("the window holds no notification object");
    }
    QVERIFY(announcer->state().invisible);
    QVERIFY(!announcer->state().focusable);
    QVERIFY(announcer->rect().isEmpty());

    // A blank point belongs to the layout area the controls sit on, for the
    // window and for a reader going down from the window alike.
    QWidget* layout_area = m_form->scroll_area()->widget();
    for (const QPoint at : {blank_point, announcer_default_corner}) {
        QCOMPARE(m_form->childAt(at), layout_area);
        const QPoint global = m_form->mapToGlobal(at);
        QAccessibleInterface* hit = window;
        while (QAccessibleInterface* deeper = hit->childAt(global.x(), global.y())) {
            QVERIFY(deeper->object() != announcer->object());
            hit = deeper;
        }
        QCOMPARE(hit->object(), layout_area);
    }
    // A click where the announcer would sit if it were shown still counts as
    // a click on a blank area.
    click_at(announcer_default_corner);
    const std::optional<std::uint32_t> word =
        coincidenze::word_model::word_shown(captions().input.toStdString());
    QVERIFY2(word.has_value(), qPrintable(captions().input));
    QCOMPARE(announcements(), QStringList{announcement_of(*word)});
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<Form1AnnouncementTest>();
}

#include "form1_announcement_test.moc"
