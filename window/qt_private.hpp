#pragma once

// What the window relies on that Qt keeps private: each item names the
// qtbase source it mirrors. All of them were checked against qtbase 6.4.2
// (Debian 12's qt6-base, also the Windows build's Qt). Any other Qt may have
// changed them without a word, so this file refuses to build against one:
// check every item against that Qt's source, then widen the range.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QTextOption>
#include <QtGlobal>
#include <algorithm>

static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "window/qt_private.hpp was checked against Qt 6.4 only");

namespace coincidenze::qt_private {

// src/widgets/widgets/qlineedit_p.cpp, QLineEditPrivate::horizontalMargin:
// QLineEdit lays its text out this many pixels inside its contents
// rectangle (less its text margins) on either side (qlineedit.cpp,
// QLineEdit::paintEvent).
inline constexpr int line_edit_horizontal_margin = 2;

// The same file, QLineEditPrivate::verticalMargin: the margin above or below
// the line when it is aligned to the top or the bottom.
inline constexpr int line_edit_vertical_margin = 1;

// Where QLineEdit draws its text, in its own coordinates. Five of these
// items together say it; tests/text1_accessible_text_test.cpp,
// character_boxes_match_the_drawn_text, compares the boxes worked out from
// them with the drawn pixels after the cursor and the view have moved both
// ways, under each alignment, so a change in any of them fails it.
//
// 1. src/widgets/widgets/qwidgetlinecontrol.cpp,
// QWidgetLineControl::updateDisplayText: the line edit lays its display
// text out in one QTextLayout line of unlimited width, with this option
// (the direction left automatic, trailing blanks counted in its width).
[[nodiscard]] inline QTextOption line_edit_text_option() {
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

// 2. The same file, QWidgetLineControl::cursorRect, with
// QLineEditPrivate::adjustedControlRect (qlineedit_p.cpp): the rectangle
// QLineEdit::cursorRect() returns starts this many pixels left of the x at
// which the cursor is drawn, that x being the rounded QTextLine::cursorToX
// of the cursor moved by the scroll below.
inline constexpr int line_edit_cursor_rect_lead = 5;

// 3. src/widgets/widgets/qlineedit.cpp, QLineEdit::paintEvent: the line's
// top, in the text area (the style's SE_LineEditContents less the text
// margins), from the height of the text (the larger of the font's height
// and the height of the bounding rectangle of the box's text), the font's
// and the line's rounded ascent and the vertical alignment.
[[nodiscard]] constexpr int line_edit_line_top(const QRect& area, int text_height, int font_ascent,
                                               int line_ascent, Qt::Alignment vertical) {
    int top = area.y() + (area.height() - text_height + 1) / 2;
    if (vertical & Qt::AlignBottom) {
        top = area.y() + area.height() - text_height - line_edit_vertical_margin;
    } else if (vertical & Qt::AlignTop) {
        top = area.y() + line_edit_vertical_margin;
    }
    // The line is drawn this much higher so that the baseline stays put
    // when a fallback font makes the line's ascent taller than the font's.
    return top - (line_ascent - font_ascent);
}

// 4. The same function: the horizontal scroll, in pixels from the line's
// start to the left edge of the text area less the margin above, worked out
// anew at every paint from the one before it, the cursor's rounded x, the
// text's natural width and the width it is shown in. It depends on the path
// the cursor took, and only a paint changes it.
[[nodiscard]] constexpr int line_edit_scroll(int previous, int cursor_x, qreal natural_width,
                                             int line_width, Qt::Alignment horizontal) {
    const int width_used = qRound(natural_width) + 1;
    if (width_used <= line_width) {
        if (horizontal & Qt::AlignRight) {
            return width_used - line_width + 1;
        }
        if (horizontal & Qt::AlignHCenter) {
            return (width_used - line_width) / 2;
        }
        return 0;
    }
    if (cursor_x - previous >= line_width) {
        return cursor_x - line_width + 1;
    }
    if (cursor_x - previous < 0 && previous < width_used) {
        return cursor_x;
    }
    if (width_used - previous < line_width) {
        return width_used - line_width + 1;
    }
    return std::max(0, previous);
}

// 5. QLineEdit keeps no other record of the scroll than its paints: the
// scroll of the last paint is read back from the cursor rectangle (item 2),
// and stays until the next paint.

// src/widgets/widgets/qabstractscrollarea.cpp, QAbstractScrollAreaPrivate::init:
// each scroll bar's rangeChanged reaches the private slot
// _q_showOrHideScrollBars through a queued connection, so the bars are shown
// or hidden by a meta-call event posted to the scroll area. Delivers such a
// call now.
inline void show_or_hide_scroll_bars_now(QAbstractScrollArea& area) {
    QCoreApplication::sendPostedEvents(&area, QEvent::MetaCall);
}

// src/widgets/widgets/qwidgetlinecontrol.cpp, QWidgetLineControl: the undo
// history gets a command for each character an edit removes or inserts
// (internalInsert, internalDelete, removeSelectedText), one more for a
// selection it had (SetSelection) and a separator before the next edit
// (addCommand). Text typed or pasted over a selection first removes all of
// it, even the characters it puts back. How many commands one edit adds,
// from above: `removed` and `inserted` characters in the span it changed,
// the entry `size_before` and `size_after` it, and the selection it replaced.
[[nodiscard]] constexpr qsizetype line_edit_undo_commands(qsizetype removed, qsizetype inserted,
                                                          qsizetype size_before,
                                                          qsizetype size_after,
                                                          qsizetype selection_before) {
    qsizetype commands = removed + inserted;
    if (selection_before > 0) {
        commands = std::max(
            commands,
            selection_before + std::max<qsizetype>(0, size_after - size_before + selection_before));
    }
    return commands + 2;
}

}  // namespace coincidenze::qt_private
