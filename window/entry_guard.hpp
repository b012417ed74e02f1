#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "layout/form1_layout.hpp"

class QLineEdit;

namespace coincidenze {

// How many characters of edits the text box's undo record may gather before
// it is forgotten down to the last edit. Qt keeps about twenty bytes per
// character typed, pasted or deleted, and nothing else ever trims it.
inline constexpr qsizetype undo_record_budget = entry_length_limit;

// Watches a line edit so that no edit changes its entry silently and its
// undo record stays bounded:
// - an edit that would make the text longer than entry_length_limit is
//   undone whole, whatever brought it (keys, paste, drop, input method),
//   and too_long() is emitted once the event that brought it is over;
// - once the undo record holds more than undo_record_budget characters of
//   edits, it is forgotten all but the last edit, which stays undoable.
class EntryGuard final : public QObject {
    Q_OBJECT

  public:
    // Becomes a child of `box`.
    explicit EntryGuard(QLineEdit* box);

  signals:
    void too_long();

  private:
    void note_change(const QString& now);
    void forget_all_but_last_edit();

    QLineEdit* m_box;
    QString m_current;
    QString m_before_last_edit;
    int m_selection_before = 0;
    // Characters Qt's record holds, estimated from above.
    qsizetype m_recorded = 0;
    bool m_replaying = false;
    // Both wait for the edit Qt is making to be over: zero-interval, single
    // shot, so several edits in one event make one call.
    QTimer m_report_too_long;
    QTimer m_forget;
};

}  // namespace coincidenze
