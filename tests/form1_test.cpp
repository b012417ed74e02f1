#include "window/form1.hpp"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>
#include <cstdint>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "layout/form1_layout.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/outside_destroy_watch.hpp"

using namespace coincidenze;
using namespace coincidenze::testing_support;

namespace {

const QString input_prefix_text = QString::fromUtf8(word_model::input_prefix);
const QString count_prefix_text = QString::fromUtf8(word_model::count_prefix);

// Points inside the window that belong to no control, in the layout's
// pixels: corners, gaps between the columns, just past a control's edge.
const QList<QPoint> blank_points{blank_point, {2, 2},     {600, 300}, {47, 300},
                                 {300, 140},  {655, 380}, {714, 380}, {1050, 500}};

}  // namespace

class Form1Test : public WindowTest {
    Q_OBJECT

  private slots:
    void start_state();
    void random_click_shows_a_consistent_word();
    void manual_entries_data();
    void manual_entries();
    void refused_entry_after_a_cycle_keeps_previous_captions();
    void clicks_on_controls_start_nothing_data();
    void clicks_on_controls_start_nothing();
    void clicks_on_blank_points_start_a_cycle_data();
    void clicks_on_blank_points_start_a_cycle();
    void press_and_release_data();
    void press_and_release();
    void layout_matches_the_table_data();
    void layout_matches_the_table();
    void auto_size_labels_grow_and_shrink();
    void focus_and_tab_order();
    void option_buttons_exclude_each_other();
    void typing_and_switching_change_nothing_until_a_click();
    void window_destroyed_from_outside_closes_data();
    void window_destroyed_from_outside_closes();

  public:
    // `started` is the window the program's own start-up made, untouched.
    explicit Form1Test(const Form1& started) : m_started(started) {}

  private:
    const Form1& m_started;
};

void Form1Test::start_state() {
    QCOMPARE(m_started.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(control<QRadioButton>(m_started, u"Option1")->isChecked());
    QVERIFY(!control<QRadioButton>(m_started, u"Option2")->isChecked());
    QCOMPARE(control<QLineEdit>(m_started, u"Text1")->text(), QString());
    for (const char16_t* empty : {u"Label1", u"Label3", u"Label5"}) {
        QCOMPARE(control<QLabel>(m_started, empty)->text(), QString());
    }
    QCOMPARE(control<QLabel>(m_started, u"Label21")->text(),
             QString::fromUtf8("n\u00b0 coincidenze ="));
    QCOMPARE(control<QLabel>(m_started, u"Label4")->text(), input_prefix_text);
    QCOMPARE(control<QLabel>(m_started, u"Label15")->text(), QStringLiteral("Y (manuale)"));
    QCOMPARE(control<QLabel>(m_started, u"Label14")->text(),
             QStringLiteral("CORRELAZIONE DI MATRICE          Relazione tra segnali d'ingresso e "
                            "numero delle coincidenze"));
    QCOMPARE(control<QLabel>(m_started, u"Label2")->text(),
             QStringLiteral("Sequenza casuale d'uscita lim. idrofonici"));
    QCOMPARE(control<QRadioButton>(m_started, u"Option1")->text(), QStringLiteral("Cas."));
    QCOMPARE(control<QRadioButton>(m_started, u"Option2")->text(), QStringLiteral("Man."));
    // The restored client area, before any maximising.
    QCOMPARE(m_started.size(), QSize(316, 213));
}

void Form1Test::random_click_shows_a_consistent_word() {
    // Several clicks, each checked against the word its own input line names.
    for (int i = 0; i < 20; ++i) {
        click_blank();
        const Captions now = captions();
        QVERIFY(now.input.startsWith(input_prefix_text));
        bool whole = false;
        const uint word = now.input.mid(input_prefix_text.size()).toUInt(&whole);
        QVERIFY2(whole, qPrintable(now.input));
        QVERIFY(word <= 65534);
        QCOMPARE(now.row, row_text(word));
        QCOMPARE(now.count, count_prefix_text + QString::number(word_model::coincidences_of(word)));
    }
    QVERIFY(find<QRadioButton>(u"Option1")->isChecked());
}

void Form1Test::manual_entries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("word");
    // For a refused entry: what its warning must say besides the range.
    QTest::addColumn<QString>("hint");
    const QString plain_digits = QStringLiteral("si scrive 1000 e non 1.000");

    // What each entry gives is the cycle's (click_cycle_test); these rows
    // hold what the window alone does: the text typed, ASCII or not, handed
    // over as it stands, and each kind of warning shown.
    QTest::newRow("whole") << QStringLiteral("255") << true << 255 << QString();
    QTest::newRow("non-ascii-after-number")
        << QString::fromUtf8("42\u00e8") << true << 42 << QString();
    QTest::newRow("fullwidth-digits")
        << QString::fromUtf8("\uff11\uff12") << true << 12 << QString();
    QTest::newRow("ideographic-space-before-digits")
        << QString::fromUtf8("\u3000\uff17") << true << 7 << QString();
    QTest::newRow("negative") << QStringLiteral("-1") << false << 0 << QString();
    QTest::newRow("italian-thousand") << QStringLiteral("1.000") << false << 0 << plain_digits;
    QTest::newRow("no-break-space-thousand")
        << QString::fromUtf8("1\u00a0000") << false << 0 << plain_digits;
}

void Form1Test::manual_entries() {
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(int, word);
    QFETCH(QString, hint);

    choose_manual_with(entry);
    const Captions before = captions();
    click_blank();
    if (accepted) {
        QVERIFY(m_form->refusal_message() == nullptr);
        const auto w = static_cast<std::uint32_t>(word);
        QCOMPARE(captions(), captions_of(w));
        QCOMPARE(find<QLineEdit>(u"Text1")->text(), entry);
        return;
    }
    QCOMPARE(captions(), before);
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QVERIFY(box->text().contains(QStringLiteral("numero intero da 0 a 65535")));
    QVERIFY2(box->text().contains(hint), qPrintable(box->text()));
    QVERIFY(box->isModal());
    // While the box is open the window takes no click.
    click_blank();
    QCOMPARE(captions(), before);
    close_warning();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    QTRY_VERIFY(text1->hasFocus());
    QCOMPARE(text1->selectedText(), entry);
    QCOMPARE(text1->text(), entry);
    QVERIFY(find<QRadioButton>(u"Option2")->isChecked());
}

void Form1Test::refused_entry_after_a_cycle_keeps_previous_captions() {
    choose_manual_with(QStringLiteral("255"));
    click_blank();
    const Captions shown = captions();
    QCOMPARE(shown.row, row_text(255));

    choose_manual_with(QStringLiteral("70000"));
    click_blank();
    QCOMPARE(captions(), shown);
    close_warning();

    // Corrected in place, the entry is taken by the next click.
    QTest::keyClicks(find<QLineEdit>(u"Text1"), QStringLiteral("1"));
    click_blank();
    QCOMPARE(captions().input, input_prefix_text + QStringLiteral("1"));
}

void Form1Test::clicks_on_controls_start_nothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("offset");  // from the control's top-left corner
    for (const ControlRow& item : form1_controls) {
        const QString name = name_of(item);
        QTest::addRow("%s-centre", qPrintable(name)) << name << QPoint(-1, -1);
    }
    // Empty auto-size labels are tiny; their whole box belongs to them.
    for (const char* empty : {"Label3", "Label5", "Label1"}) {
        QTest::addRow("%s-corner", empty) << QString::fromLatin1(empty) << QPoint(0, 0);
        QTest::addRow("%s-far-corner", empty) << QString::fromLatin1(empty) << QPoint(4, 23);
    }
    // Margins of controls that ignore presses there themselves.
    QTest::newRow("Option1-right-margin") << QStringLiteral("Option1") << QPoint(47, 2);
    QTest::newRow("Label14-blank-end") << QStringLiteral("Label14") << QPoint(330, 80);
}

void Form1Test::clicks_on_controls_start_nothing() {
    QFETCH(QString, control);
    QFETCH(QPoint, offset);
    if (control == QStringLiteral("Label1")) {
        // Label1 is empty only before the first cycle; keep it that way.
        QCOMPARE(find<QLabel>(u"Label1")->text(), QString());
    }
    auto* widget = m_form->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    const QRect box = widget->geometry();
    const QPoint at = offset == QPoint(-1, -1) ? box.center() : box.topLeft() + offset;
    QVERIFY2(box.contains(at), "the point must lie on the control");
    QCOMPARE(m_form->childAt(at), widget);

    const Captions before = captions();
    const bool option1 = find<QRadioButton>(u"Option1")->isChecked();
    click_at(at);
    QCOMPARE(captions(), before);
    QVERIFY(m_form->refusal_message() == nullptr);
    // Clicking an option button selects it; nothing else changes state.
    if (control == QStringLiteral("Option2")) {
        QVERIFY(find<QRadioButton>(u"Option2")->isChecked());
    } else if (control != QStringLiteral("Option1")) {
        QCOMPARE(find<QRadioButton>(u"Option1")->isChecked(), option1);
    }
}

void Form1Test::clicks_on_blank_points_start_a_cycle_data() {
    QTest::addColumn<QPoint>("at");
    for (const QPoint& p : blank_points) {
        QTest::addRow("blank-%d-%d", p.x(), p.y()) << p;
    }
}

void Form1Test::clicks_on_blank_points_start_a_cycle() {
    QFETCH(QPoint, at);
    QCOMPARE(m_form->childAt(at), layout_area());
    choose_manual_with(QStringLiteral("255"));
    QCOMPARE(find<QLabel>(u"Label1")->text(), QString());
    click_at(at);
    QCOMPARE(find<QLabel>(u"Label1")->text(), row_text(255));
}

void Form1Test::press_and_release_data() {
    QTest::addColumn<QString>("pressed_on");  // "blank", "other blank" or "label"
    QTest::addColumn<QString>("released_on");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("cycle");
    const int left = Qt::LeftButton;
    QTest::newRow("left, both on the blank point") << "blank"
                                                   << "blank" << left << true;
    QTest::newRow("left, on two blank points") << "blank"
                                               << "other blank" << left << true;
    QTest::newRow("left, pressed on blank, released on a label") << "blank"
                                                                 << "label" << left << false;
    QTest::newRow("left, pressed on a label, released on blank") << "label"
                                                                 << "blank" << left << false;
    QTest::newRow("right, on the blank point")
        << "blank"
        << "blank" << static_cast<int>(Qt::RightButton) << false;
    QTest::newRow("middle, on the blank point")
        << "blank"
        << "blank" << static_cast<int>(Qt::MiddleButton) << false;
}

// A click is a press and a release of the left button, both on blank points.
void Form1Test::press_and_release() {
    QFETCH(QString, pressed_on);
    QFETCH(QString, released_on);
    QFETCH(int, button);
    QFETCH(bool, cycle);
    const auto point = [this](const QString& kind) {
        return kind == QLatin1String("label") ? find<QLabel>(u"Label14")->geometry().center()
               : kind == QLatin1String("other blank") ? blank_points.at(2)
                                                      : blank_points.front();
    };
    choose_manual_with(QStringLiteral("3"));
    QWindow* window = m_form->windowHandle();
    const auto pressed = static_cast<Qt::MouseButton>(button);
    QTest::mousePress(window, pressed, {}, point(pressed_on));
    QTest::mouseRelease(window, pressed, {}, point(released_on));
    QCOMPARE(find<QLabel>(u"Label1")->text(), cycle ? row_text(3) : QString());
}

void Form1Test::layout_matches_the_table_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < form1_controls.size(); ++i) {
        QTest::addRow("%s", qPrintable(name_of(form1_controls[i]))) << static_cast<int>(i);
    }
}

void Form1Test::layout_matches_the_table() {
    QFETCH(int, row);
    const ControlRow& item = form1_controls.at(static_cast<std::size_t>(row));
    const QString name = name_of(item);
    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), layout_area());
    QCOMPARE(widget->logicalDpiY(), 96);

    const QRect box = layout_pixels(item.box);
    auto* label = qobject_cast<QLabel*>(widget);
    if (item.auto_size == AutoSize::FitsText) {
        QVERIFY(label != nullptr);
        QCOMPARE(widget->pos(), box.topLeft());
        if (label->text().isEmpty()) {
            QCOMPARE(widget->size(), box.size());
        } else {
            const QFontMetrics metrics(label->font());
            QVERIFY(widget->width() >= metrics.horizontalAdvance(label->text()));
            QVERIFY(widget->height() >= metrics.height());
            QVERIFY(!label->wordWrap());
        }
    } else if (item.kind == ControlKind::Label) {
        QCOMPARE(widget->geometry(), box);
    } else {
        QCOMPARE(widget->pos(), box.topLeft());
        QCOMPARE(widget->height(), box.height());
#ifdef Q_OS_WIN
        // An option button or the text box grows rightwards where the font
        // and style need more room than the table gives, as Windows' do;
        // form1_desktops_test checks that it then shows its text whole.
        QVERIFY2(widget->width() >= box.width(), qPrintable(QString::number(widget->width())));
#else
        // On Linux the designed width holds, under Qt's own style and the
        // labels' font: a control widened without need shows up here.
        QCOMPARE(widget->width(), box.width());
#endif
    }

    const QColor expected_colour = item.colour
                                       ? QColor::fromRgb(*item.colour)
                                       : QApplication::palette(widget).color(QPalette::WindowText);
    QCOMPARE(widget->palette().color(QPalette::WindowText), expected_colour);

    if (item.kind == ControlKind::Label) {
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(label->wordWrap(), item.auto_size == AutoSize::Fixed);
        QVERIFY(label->alignment().testFlag(Qt::AlignTop));
        QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
        const QFont font = label->font();
#ifdef Q_OS_WIN
        // Windows' TrueType faces, not its bitmap "MS Sans Serif".
        QCOMPARE(font.families(),
                 (QStringList{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma")}));
#endif
        QCOMPARE(font.styleHint(), QFont::SansSerif);
        QCOMPARE(font.pointSizeF(), item.font->points);
        QCOMPARE(font.bold(), item.font->bold);
        // The face drawn is the one the designed family resolves to here.
        QFont designed(QStringLiteral("MS Sans Serif"));
        designed.setStyleHint(QFont::SansSerif);
        designed.setPointSizeF(item.font->points);
        designed.setBold(item.font->bold);
        const QFontInfo resolved(font);
        QCOMPARE(resolved.family(), QFontInfo(designed).family());
        QCOMPARE(resolved.styleName(), QFontInfo(designed).styleName());
        // At 96 dpi a point is 4/3 of a pixel: 13.5 pt is 18 px.
        QCOMPARE(resolved.pixelSize(), qRound(item.font->points * 96.0 / 72.0));
        QVERIFY(!resolved.fixedPitch());
    } else {
        QCOMPARE(widget->font(), QApplication::font(widget));
        QVERIFY(widget->focusPolicy() != Qt::NoFocus);
    }
}

void Form1Test::auto_size_labels_grow_and_shrink() {
    QLabel* label4 = find<QLabel>(u"Label4");
    QLabel* label1 = find<QLabel>(u"Label1");
    const QPoint corner4 = label4->pos();
    const QPoint corner1 = label1->pos();
    const int prefix_width = label4->width();

    choose_manual_with(QStringLiteral("65535"));
    click_blank();
    const int long_width = label4->width();
    QVERIFY(long_width > prefix_width);
    QVERIFY(label1->width() >= QFontMetrics(label1->font()).horizontalAdvance(label1->text()));
    QVERIFY(label1->width() >
            layout_pixels(form1_controls[form1_control_index("Label1")].box).width());

    choose_manual_with(QStringLiteral("1"));
    click_blank();
    QVERIFY(label4->width() < long_width);
    QVERIFY(label4->width() > prefix_width);
    QCOMPARE(label4->pos(), corner4);
    QCOMPARE(label1->pos(), corner1);
}

// Where Tab and Backtab go from there is the tab-order table of
// form1_accessibility_test.
void Form1Test::focus_and_tab_order() {
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    auto* option1 = find<QRadioButton>(u"Option1");
    auto* option2 = find<QRadioButton>(u"Option2");
    // Text1 has the lowest tab index of the controls that take focus.
    QTRY_COMPARE(QApplication::focusWidget(), text1);

    // The focus chain holds Text1, then the option group in tab-index order,
    // and no label.
    QList<QWidget*> chain;
    for (QWidget* w = text1->nextInFocusChain(); w != text1; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus) {
            chain << w;
        }
    }
    QCOMPARE(chain, (QList<QWidget*>{option2, option1}));

    // A click on a blank area moves no focus.
    click_blank();
    QCOMPARE(QApplication::focusWidget(), text1);
}

void Form1Test::option_buttons_exclude_each_other() {
    auto* option1 = find<QRadioButton>(u"Option1");
    auto* option2 = find<QRadioButton>(u"Option2");
    click_control(u"Option2");
    QVERIFY(option2->isChecked());
    QVERIFY(!option1->isChecked());
    click_control(u"Option1");
    QVERIFY(option1->isChecked());
    QVERIFY(!option2->isChecked());
    // A second click on the selected one keeps it selected.
    click_control(u"Option1");
    QVERIFY(option1->isChecked());
}

void Form1Test::typing_and_switching_change_nothing_until_a_click() {
    const Captions at_start = captions();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    text1->setFocus();
    QTest::keyClicks(text1, QStringLiteral("255"));
    QCOMPARE(captions(), at_start);
    click_control(u"Option2");
    QCOMPARE(captions(), at_start);
    QTest::keyClicks(text1, QStringLiteral("99999"));  // now refused, but not yet read
    QCOMPARE(captions(), at_start);
    text1->clear();
    QTest::keyClicks(text1, QStringLiteral("255"));
    click_control(u"Option1");
    click_control(u"Option2");
    QCOMPARE(captions(), at_start);
    QVERIFY(m_form->refusal_message() == nullptr);

    click_blank();
    QCOMPARE(captions().row, row_text(255));
    QCOMPARE(captions().count, count_prefix_text + QStringLiteral("0"));
    QCOMPARE(text1->text(), QStringLiteral("255"));
}

void Form1Test::window_destroyed_from_outside_closes_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("this_window");
    QTest::addColumn<bool>("closes");
#if QT_CONFIG(xcb)
    QTest::newRow("its window destroyed") << int{XCB_DESTROY_NOTIFY} << true << true;
    // The top bit marks an event another client sent.
    QTest::newRow("destroy sent by a client") << (XCB_DESTROY_NOTIFY | 0x80) << true << true;
    QTest::newRow("another window destroyed") << int{XCB_DESTROY_NOTIFY} << false << false;
    QTest::newRow("its window unmapped") << int{XCB_UNMAP_NOTIFY} << true << false;
#endif
}

// The X server reports the window destroyed (by another client, or a window
// manager that went away): the window closes, and for no other event. The
// window watches for that only when it runs on X11, as offscreen it does
// not; the watch is put on it here and fed the events an X server sends
// (scripts/real-x-check.sh sees the window's own watch at work under X).
void Form1Test::window_destroyed_from_outside_closes() {
#if QT_CONFIG(xcb)
    QFETCH(int, type);
    QFETCH(bool, this_window);
    QFETCH(bool, closes);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QCOMPARE(m_form->findChild<OutsideDestroyWatch*>(), nullptr);
    new OutsideDestroyWatch(m_form);
    QVERIFY(m_form->internalWinId() != 0);
    // The layout of an X11 DestroyNotify and UnmapNotify alike: the event
    // window, then the window concerned.
    xcb_destroy_notify_event_t event{};
    event.response_type = static_cast<std::uint8_t>(type);
    event.event = static_cast<xcb_window_t>(m_form->internalWinId());
    event.window = static_cast<xcb_window_t>(this_window ? m_form->internalWinId()
                                                         : m_form->internalWinId() + 1);
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
    QCoreApplication::processEvents();
    // Closed as by its close button, which ends a running program
    // (scripts/real-x-check.sh sees it end with status 0).
    QCOMPARE(m_form->isVisible(), !closes);
#else
    QSKIP("Only an X server destroys a window behind its program's back, and this Qt has no xcb.");
#endif
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& started) {
    return std::make_unique<Form1Test>(started);
}
#include "form1_test.moc"
