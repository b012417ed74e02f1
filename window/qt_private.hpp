#pragma once

// What the window relies on that Qt keeps private: each item names the
// qtbase source it mirrors. All of them were checked against qtbase 6.4.2
// (Debian 12's qt6-base, also the Windows build's Qt). Any other Qt may have
// changed them without a word, so this file refuses to build against one:
// check every item against that Qt's source, then widen the range.

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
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
