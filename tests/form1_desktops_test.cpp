// The window on the desktops it meets: windows smaller than the layout,
// dark palettes, styles with larger margins, and hostile pastes.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "layout/form1_layout.hpp"
#include "layout/text_contrast.hpp"
#include "tests/support/colour.hpp"
#include "tests/support/form1_support.hpp"
#include "tests/support/window_test.hpp"
#include "window/entry_guard.hpp"
#include "window/form1.hpp"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace coincidenze;
using namespace coincidenze::testing_support;

namespace {

// The drawn colour of the text in an image of a label: of all pixels, the
// one that stands out most from the background.
QColor ink_colour(const QImage& image, const QColor& background) {
    QColor ink = background;
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double contrast = contrast_ratio(rgb_of(pixel), rgb_of(background));
            if (contrast > best) {
                best = contrast;
                ink = pixel;
            }
        }
    }
    return ink;
}

// The rightmost column a widget draws into, rendered on a transparent
// ground at a width of its own where nothing clips.
int rightmost_ink(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return x;
            }
        }
    }
    return -1;
}

}  // namespace

class Form1DesktopsTest : public WindowTest {
    Q_OBJECT

  private slots:
    void scroll_bars_show_only_when_the_window_is_smaller_data();
    void scroll_bars_show_only_when_the_window_is_smaller();
    void growing_hides_the_bars_before_the_next_frame();
    void every_control_can_be_scrolled_into_view_data();
    void every_control_can_be_scrolled_into_view();
    void scrolled_blank_click_runs_a_cycle_and_control_click_does_not();
    void scroll_bar_click_runs_no_cycle();
    void focus_moving_out_of_view_scrolls_it_in();
    void opens_at_its_top_left_corner();
    void return_from_a_warning_brings_text1_into_view();

    void fixed_colours_follow_the_palette();
    void high_contrast_mode_gives_every_caption_the_theme_text();

    void input_boxes_show_their_text_whole_data();
    void input_boxes_show_their_text_whole();

    void length_limit_is_qts_own_default();
    void over_long_entries_are_refused_whole_data();
    void over_long_entries_are_refused_whole();
    void undo_takes_back_each_large_paste();

  private:
    // A point of the layout, in window coordinates as it is scrolled now.
    [[nodiscard]] QPoint in_window(QPoint layout_point) const {
        return layout_area()->mapTo(m_form, layout_point);
    }
    [[nodiscard]] bool in_view(const QWidget* control) const {
        const QRect shown(control->mapTo(m_form->scroll_area()->viewport(), QPoint(0, 0)),
                          control->size());
        return m_form->scroll_area()->viewport()->rect().contains(shown);
    }
    void choose_manual() const {
        auto* option2 = find<QRadioButton>(u"Option2");
        m_form->scroll_area()->ensureWidgetVisible(option2);
        click_at(in_window(option2->geometry().center()));
        QVERIFY(option2->isChecked());
    }
    // Selects all of Text1 (or puts the cursor at its end) and pastes the
    // clipboard with the paste shortcut `keys`.
    void paste_into_text1(const QString& clip, bool over_all, const QKeySequence& keys) const {
        QGuiApplication::clipboard()->setText(clip);
        QLineEdit* text1 = find<QLineEdit>(u"Text1");
        text1->setFocus();
        if (over_all) {
            text1->selectAll();
        } else {
            text1->end(false);
        }
        QTest::keySequence(text1, keys);
    }
};

void Form1DesktopsTest::scroll_bars_show_only_when_the_window_is_smaller_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    const QSize extent = layout_extent();
    QTest::newRow("layout-size") << extent << false << false;
    QTest::newRow("larger") << QSize(1280, 1000) << false << false;
    // One pixel short in one direction, with room for the other's scroll bar.
    QTest::newRow("one-pixel-narrow") << QSize(extent.width() - 1, 500) << true << false;
    QTest::newRow("one-pixel-short") << QSize(1100, extent.height() - 1) << false << true;
    QTest::newRow("restored") << restored_size() << true << true;
    QTest::newRow("800x600-screen") << QSize(800, 560) << true << false;
}

void Form1DesktopsTest::scroll_bars_show_only_when_the_window_is_smaller() {
    QFETCH(QSize, size);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    m_form->resize(size);
    QTRY_COMPARE(m_form->size(), size);
    QScrollArea* area = m_form->scroll_area();
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), horizontal);
    QTRY_VERIFY2(area->verticalScrollBar()->isVisible() == vertical,
                 qPrintable(QStringLiteral("viewport %1x%2, layout area %3x%4, least %5x%6")
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())
                                .arg(layout_area()->width())
                                .arg(layout_area()->height())
                                .arg(layout_area()->minimumWidth())
                                .arg(layout_area()->minimumHeight())));
    // Unscrolled, every control stays where the table puts it in the window.
    QCOMPARE(area->geometry(), m_form->rect());
    QCOMPARE(in_window(QPoint(0, 0)), QPoint(0, 0));
    if (!horizontal && !vertical) {
        QCOMPARE(layout_area()->size(), size);
    }
}

// Opened at its restored size and then maximised, the window's next frame
// must not paint the bars the restored size needed: they are gone as soon
// as the resize is, before any event (a paint among them) is handled.
void Form1DesktopsTest::growing_hides_the_bars_before_the_next_frame() {
    QScrollArea* area = m_form->scroll_area();
    show_restored();
    m_form->resize(1280, 1000);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QCOMPARE(layout_area()->size(), area->viewport()->size());
}

void Form1DesktopsTest::every_control_can_be_scrolled_into_view_data() {
    QTest::addColumn<QString>("control");
    for (const ControlRow& item : form1_controls) {
        QTest::addRow("%s", qPrintable(name_of(item))) << name_of(item);
    }
}

// With the restored window, stepping the scroll bars as a user does brings
// every part of each control into view at some point; controls wider than
// the view come into view piece by piece.
void Form1DesktopsTest::every_control_can_be_scrolled_into_view() {
    QFETCH(QString, control);
    show_restored();
    auto* widget = m_form->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QWidget* viewport = m_form->scroll_area()->viewport();
    QScrollBar* across = m_form->scroll_area()->horizontalScrollBar();
    QScrollBar* down = m_form->scroll_area()->verticalScrollBar();
    QRegion seen;
    across->setValue(across->minimum());
    while (true) {
        down->setValue(down->minimum());
        while (true) {
            const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            seen |= shown.intersected(viewport->rect()).translated(-shown.topLeft());
            if (down->value() == down->maximum()) {
                break;
            }
            down->triggerAction(QScrollBar::SliderSingleStepAdd);
        }
        if (across->value() == across->maximum()) {
            break;
        }
        across->triggerAction(QScrollBar::SliderSingleStepAdd);
    }
    QCOMPARE(seen, QRegion(widget->rect()));
}

void Form1DesktopsTest::scrolled_blank_click_runs_a_cycle_and_control_click_does_not() {
    show_restored();
    choose_manual();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    text1->setText(QStringLiteral("255"));
    scroll_to_corner(true);
    QVERIFY(in_window(QPoint(0, 0)) != QPoint(0, 0));

    // Label14 is in view at the top right of the layout; a click on it is
    // the label's. Its mapped place is where the window finds it.
    auto* label14 = find<QLabel>(u"Label14");
    m_form->scroll_area()->ensureWidgetVisible(label14, 0, 0);
    const QPoint on_label = in_window(label14->geometry().center());
    QVERIFY(m_form->scroll_area()->viewport()->geometry().contains(on_label));
    QCOMPARE(m_form->childAt(on_label), label14);
    click_at(on_label);
    QCOMPARE(find<QLabel>(u"Label1")->text(), QString());

    // Near the bottom right corner of the layout, in view once scrolled there.
    scroll_to_corner(true);
    const QPoint blank(1000, 450);
    QCOMPARE(layout_area()->childAt(blank), nullptr);
    QVERIFY(m_form->scroll_area()->viewport()->rect().contains(
        layout_area()->mapTo(m_form->scroll_area()->viewport(), blank)));
    QCOMPARE(m_form->childAt(in_window(blank)), layout_area());
    click_at(in_window(blank));
    QCOMPARE(captions(), captions_of(255));
}

void Form1DesktopsTest::scroll_bar_click_runs_no_cycle() {
    show_restored();
    QScrollBar* across = m_form->scroll_area()->horizontalScrollBar();
    const QString label4 = find<QLabel>(u"Label4")->text();
    // On the groove right of the handle: one page to the right.
    const QPoint on_groove = across->mapTo(m_form, across->rect().center() + QPoint(60, 0));
    QCOMPARE(m_form->childAt(on_groove), across);
    click_at(on_groove);
    QVERIFY(across->value() > 0);
    QCOMPARE(find<QLabel>(u"Label4")->text(), label4);
    QCOMPARE(find<QLabel>(u"Label1")->text(), QString());
}

void Form1DesktopsTest::focus_moving_out_of_view_scrolls_it_in() {
    show_restored();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    auto* option1 = find<QRadioButton>(u"Option1");
    m_form->activateWindow();
    text1->setFocus();
    QTRY_VERIFY(text1->hasFocus());

    // The view goes back to the top left; Tab moves the focus to the option
    // group at the bottom right, and the view follows it.
    scroll_to_corner(false);
    QVERIFY(!in_view(option1));
    QTest::keyClick(text1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), option1);
    QVERIFY(in_view(option1));

    scroll_to_corner(false);
    QTest::keyClick(option1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), text1);
    QVERIFY(in_view(text1));
}

// Opened maximised on a screen narrower than the layout (the offscreen
// screen is 800 x 600, and half that at 2x scale), the window shows its top
// left corner, where the digit row and the results are: the focus that
// activation hands to Text1 does not scroll the view to it.
void Form1DesktopsTest::opens_at_its_top_left_corner() {
    // A fresh window, opened as the program opens it, in place of the
    // fixture's.
    close_window();
    Form1 form;
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* text1 = control<QLineEdit>(form, u"Text1");
    QTRY_VERIFY(text1->hasFocus());
    QScrollArea* area = form.scroll_area();
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);

    // A move the user makes still brings the control into view.
    auto* option1 = control<QRadioButton>(form, u"Option1");
    QTest::keyClick(text1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), option1);
    const QRect shown(option1->mapTo(area->viewport(), QPoint(0, 0)), option1->size());
    QVERIFY(area->viewport()->rect().contains(shown));
}

// After a refused entry the focus goes back to Text1 for the user to
// correct it, wherever the view was: the box comes into view.
void Form1DesktopsTest::return_from_a_warning_brings_text1_into_view() {
    show_restored();
    choose_manual();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    text1->setText(QStringLiteral("65536"));
    scroll_to_corner(false);
    // Blank, and inside even the restored window.
    click_at(QPoint(150, 20));
    QVERIFY(!in_view(text1));
    close_warning();
    QTRY_VERIFY(text1->hasFocus());
    QVERIFY(in_view(text1));
}

// The palette set in-process stands for the desktop switching theme while
// the window is open.
void Form1DesktopsTest::fixed_colours_follow_the_palette() {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    const auto check_labels = [this](bool dark_now) {
        const QColor background = m_form->palette().color(QPalette::Window);
        for (const ControlRow& item : form1_controls) {
            if (!item.colour) {
                continue;
            }
            auto* label = m_form->findChild<QLabel*>(name_of(item));
            const QColor shown = label->palette().color(QPalette::WindowText);
            const QColor designed = QColor::fromRgb(*item.colour);
            if (!dark_now) {
                QCOMPARE(shown, designed);
                continue;
            }
            QVERIFY2(contrast_ratio(rgb_of(shown), rgb_of(background)) >= 4.5,
                     qPrintable(name_of(item) + QStringLiteral(" reads poorly: ") + shown.name()));
            QVERIFY2(std::abs(hue_degrees(rgb_of(shown)) - hue_degrees(rgb_of(designed))) <= 2.0,
                     qPrintable(name_of(item) + QStringLiteral(" changed hue: ") + shown.name()));
        }
    };
    check_labels(false);

    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));
    check_labels(true);
    // The blue title was unreadable on dark windows; measured from the
    // drawn pixels, it now reads.
    auto* label14 = find<QLabel>(u"Label14");
    QVERIFY(label14->palette().color(QPalette::WindowText) != QColor(Qt::blue));
    const QImage drawn = label14->grab().toImage();
    const QColor ink = ink_colour(drawn, QColor(0x35, 0x35, 0x35));
    QVERIFY2(contrast_ratio(rgb_of(ink), 0x353535) >= 4.5, qPrintable(ink.name()));
    // The orange caption already reads on this background and stays.
    QCOMPARE(find<QLabel>(u"Label4")->palette().color(QPalette::WindowText), QColor(0xFF8000));

    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    check_labels(false);
}

// Windows' high-contrast mode switched on while the window is open, as
// Windows does it: the setting first, then the theme's palette (here High
// Contrast White, on which the designed cyan would read at 1.25:1).
void Form1DesktopsTest::high_contrast_mode_gives_every_caption_the_theme_text() {
#ifndef Q_OS_WIN
    QSKIP(
        "high-contrast mode is Windows'; elsewhere a contrast theme is a palette like any "
        "other, as fixed_colours_follow_the_palette checks");
#else
    HIGHCONTRASTW before{};
    before.cbSize = sizeof before;
    QVERIFY(SystemParametersInfoW(SPI_GETHIGHCONTRAST, before.cbSize, &before, 0));
    HIGHCONTRASTW on = before;
    on.dwFlags |= HCF_HIGHCONTRASTON;
    if (!SystemParametersInfoW(SPI_SETHIGHCONTRAST, on.cbSize, &on, 0)) {
        QSKIP(
            "this Windows cannot switch high-contrast mode on (Wine does not implement "
            "SPI_SETHIGHCONTRAST); the colour rule itself is checked by text_contrast_tests");
    }
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        SystemParametersInfoW(SPI_SETHIGHCONTRAST, before.cbSize, &before, 0);
        QApplication::setPalette(light);
    });
    QPalette theme = light;
    theme.setColor(QPalette::Window, Qt::white);
    theme.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(theme);
    QCoreApplication::processEvents();
    for (const ControlRow& item : form1_controls) {
        if (item.colour) {
            auto* label = m_form->findChild<QLabel*>(name_of(item));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        }
    }
#endif
}

void Form1DesktopsTest::input_boxes_show_their_text_whole_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("switch_while_open");
    QTest::newRow("Fusion") << QStringLiteral("Fusion") << false;
    // Debian's adwaita-qt6; its margins are larger than Fusion's.
    QTest::newRow("Adwaita") << QStringLiteral("Adwaita") << false;
    QTest::newRow("Adwaita-Dark") << QStringLiteral("Adwaita-Dark") << false;
    QTest::newRow("Adwaita-Dark-while-open") << QStringLiteral("Adwaita-Dark") << true;
    // Qt's own Windows styles: the classic one everywhere, the native look
    // of Windows 10 and 11 only there.
    QTest::newRow("Windows") << QStringLiteral("Windows") << false;
    QTest::newRow("windowsvista") << QStringLiteral("windowsvista") << false;
}

void Form1DesktopsTest::input_boxes_show_their_text_whole() {
    QFETCH(QString, style);
    QFETCH(bool, switch_while_open);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
        QSKIP(qPrintable(QStringLiteral("the Qt style %1 is not available here (Adwaita comes "
                                        "with Debian's adwaita-qt6, windowsvista only on "
                                        "Windows); styles here: %2")
                             .arg(style, QStyleFactory::keys().join(u' '))));
    }
    const QString original = QApplication::style()->name();
    const auto restore = qScopeGuard([&] { QApplication::setStyle(original); });
    if (!switch_while_open) {
        QApplication::setStyle(style);
        reopen_window();
    } else {
        QApplication::setStyle(style);
        QCoreApplication::processEvents();
    }
    QCOMPARE(QApplication::style()->name().toLower(), style.toLower());

    for (const char* name : {"Option1", "Option2"}) {
        auto* option = find<QRadioButton>(QString::fromLatin1(name));
        const QRect box = table_pixels(name);
        QCOMPARE(option->pos(), box.topLeft());
        QCOMPARE(option->height(), box.height());
        QVERIFY(option->width() >= box.width());
        // The same caption drawn where nothing clips it ends inside the
        // button's own width.
        QRadioButton unclipped(option->text());
        unclipped.setFont(option->font());
        unclipped.resize(4 * option->width(), option->height());
        const int ink = rightmost_ink(unclipped);
        QVERIFY(ink > 0);
        QVERIFY2(ink < option->width(),
                 qPrintable(QStringLiteral("%1 draws to x = %2 but is %3 wide")
                                .arg(QString::fromLatin1(name))
                                .arg(ink)
                                .arg(option->width())));
    }

    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    const QRect box = table_pixels("Text1");
    QCOMPARE(text1->pos(), box.topLeft());
    QCOMPARE(text1->height(), box.height());
    QVERIFY(text1->width() >= box.width());
    text1->setFocus();
    text1->setText(QStringLiteral("65535"));
    // Were the text wider than the box, moving the cursor to its end would
    // scroll the start out of view and bring the cursor in short.
    text1->home(false);
    const int at_start = text1->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    text1->end(false);
    const int at_end = text1->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    QCOMPARE(at_end - at_start, text1->fontMetrics().horizontalAdvance(text1->text()));
}

// The layout's limit is the one a plain line edit has, so every entry a user
// could ever type or paste before still fits; the box holds no more.
void Form1DesktopsTest::length_limit_is_qts_own_default() {
    const QLineEdit plain;
    QCOMPARE(entry_length_limit, plain.maxLength());
}

void Form1DesktopsTest::over_long_entries_are_refused_whole_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<bool>("over_all");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("accepted");

    const QKeySequence ctrl_v(Qt::CTRL | Qt::Key_V);
    const QKeySequence shift_insert(Qt::SHIFT | Qt::Key_Insert);
    const QString million = QString(1'000'000, u'0') + QStringLiteral("255");
    const QString at_limit = QString(entry_length_limit - 5, u'0') + QStringLiteral("12345");
    QTest::newRow("million-after-entry")
        << QStringLiteral("42") << million << false << ctrl_v << false;
    QTest::newRow("million-over-entry")
        << QStringLiteral("42") << million << true << ctrl_v << false;
    QTest::newRow("million-by-shift-insert")
        << QStringLiteral("42") << million << true << shift_insert << false;
    QTest::newRow("exactly-the-limit") << QString() << at_limit << true << ctrl_v << true;
    QTest::newRow("one-past-the-limit")
        << QStringLiteral("1") << at_limit << false << ctrl_v << false;
    QTest::newRow("limit-over-selection")
        << QStringLiteral("1") << at_limit << true << ctrl_v << true;
}

// A paste that would not fit is refused whole with a message; one that fits
// is kept whole, and the click reads all of it.
void Form1DesktopsTest::over_long_entries_are_refused_whole() {
    QFETCH(QString, before);
    QFETCH(QString, clip);
    QFETCH(bool, over_all);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, accepted);

    choose_manual();
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    text1->setText(before);
    paste_into_text1(clip, over_all, keys);
    QCoreApplication::processEvents();
    if (accepted) {
        QVERIFY(m_form->refusal_message() == nullptr);
        QCOMPARE(text1->text(), over_all ? clip : before + clip);
        click_at(in_window(blank_point));
        QCOMPARE(captions(), captions_of(12345));
        return;
    }
    QCOMPARE(text1->text(), before);
    QMessageBox* box = m_form->refusal_message();
    QVERIFY(box != nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Testo troppo lungo"));
    QVERIFY(box->text().contains(QString::number(entry_length_limit)));
    QVERIFY(box->text().contains(QString::fromUtf8("non \u00e8 stato inserito")));
    close_warning();
    QTRY_VERIFY(text1->hasFocus());
    QCOMPARE(text1->text(), before);
    // The entry as it was is what the next click reads.
    click_at(in_window(blank_point));
    QCOMPARE(captions(), captions_of(before.toUInt()));
}

// Qt's own record is trimmed after large edits; each large paste can still
// be taken back with Ctrl+Z, and the entry before it comes back whole.
void Form1DesktopsTest::undo_takes_back_each_large_paste() {
    QLineEdit* text1 = find<QLineEdit>(u"Text1");
    QStringList entries{QString()};
    for (int i = 0; i < 6; ++i) {
        const QString clip =
            QString(entry_length_limit - 100, QChar(u'0' + i)) + QStringLiteral("%1").arg(i, 6);
        paste_into_text1(clip, true, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCOMPARE(text1->text(), clip);
        entries << clip;
    }
    QVERIFY(text1->isUndoAvailable());
    QTest::keySequence(text1, QKeySequence::Undo);
    QCOMPARE(text1->text(), entries.at(entries.size() - 2));
    QTest::keySequence(text1, QKeySequence::Redo);
    QCOMPARE(text1->text(), entries.back());
    // Typing after the trimmed record goes on as usual.
    text1->end(false);
    QTest::keyClicks(text1, QStringLiteral("7"));
    QVERIFY(text1->text().endsWith(QStringLiteral("57")));
}

std::unique_ptr<QObject> coincidenze::testing_support::make_window_test(
    coincidenze::Form1& /*started*/) {
    return std::make_unique<Form1DesktopsTest>();
}

#include "form1_desktops_test.moc"
