#include "window/entry_guard.hpp"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

#include "window/qt_private.hpp"

namespace coincidenze {

namespace {

// Refusing an over-long text makes Qt undo the edit that produced it.
class LengthValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override {
        return input.size() > entry_length_limit ? Invalid : Acceptable;
    }
};

// The span one edit changed: common head and tail of the two texts aside.
struct Edit {
    qsizetype at = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;
};

[[nodiscard]] Edit edit_between(const QString& before, const QString& after) {
    const qsizetype head =
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin();
    // Matched from the ends, within what the common head leaves of each.
    const qsizetype tail =
        std::mismatch(before.rbegin(), before.rend() - head, after.rbegin(), after.rend() - head)
            .first -
        before.rbegin();
    return {head, before.size() - head - tail, after.size() - head - tail};
}

}  // namespace

EntryGuard::EntryGuard(QLineEdit* box) : QObject(box), m_box(box), m_current(box->text()) {
    // One past the limit: Qt cuts what goes beyond its maximum length
    // without a word, so the limit itself is the validator's to keep.
    m_box->setMaxLength(entry_length_limit + 1);
    m_box->setValidator(new LengthValidator(this));

    for (QTimer* timer : {&m_report_too_long, &m_forget}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&m_report_too_long, &QTimer::timeout, this, &EntryGuard::too_long);
    connect(&m_forget, &QTimer::timeout, this, &EntryGuard::forget_all_but_last_edit);
    connect(m_box, &QLineEdit::inputRejected, this, [this] {
        // Qt is still in the middle of the edit; the message waits for it.
        if (m_box->text().size() > entry_length_limit) {
            m_report_too_long.start();
        }
    });
    connect(m_box, &QLineEdit::selectionChanged, this, [this] {
        if (!m_replaying) {
            m_selection_before = m_box->selectionLength();
        }
    });
    connect(m_box, &QLineEdit::textChanged, this, &EntryGuard::note_change);
}

void EntryGuard::note_change(const QString& now) {
    if (m_replaying) {
        return;
    }
    m_before_last_edit = std::exchange(m_current, now);
    const Edit edit = edit_between(m_before_last_edit, m_current);
    m_recorded +=
        qt_private::line_edit_undo_commands(edit.removed, edit.inserted, m_before_last_edit.size(),
                                            m_current.size(), m_selection_before);
    if (m_recorded > undo_record_budget && !m_forget.isActive()) {
        // Not from inside Qt's own edit, which goes on after this signal.
        m_forget.start();
    }
}

void EntryGuard::forget_all_but_last_edit() {
    const QString now = m_box->text();
    const Edit last = edit_between(m_before_last_edit, now);
    const int cursor = m_box->cursorPosition();
    const int selection_start = m_box->selectionStart();
    const int selection_length = m_box->selectionLength();
    const bool modified = m_box->isModified();

    m_replaying = true;
    // Setting the text is the one public way to empty Qt's record; the last
    // edit is then made again in one step, so Ctrl+Z still takes it back.
    m_box->setText(m_before_last_edit);
    m_box->setSelection(static_cast<int>(last.at), static_cast<int>(last.removed));
    m_box->insert(now.mid(last.at, last.inserted));
    if (selection_length > 0) {
        const bool cursor_at_start = cursor == selection_start;
        m_box->setSelection(cursor_at_start ? selection_start + selection_length : selection_start,
                            cursor_at_start ? -selection_length : selection_length);
    } else {
        m_box->setCursorPosition(cursor);
    }
    m_box->setModified(modified);
    m_replaying = false;

    m_current = now;
    m_selection_before = selection_length;
    m_recorded = last.removed + last.inserted + 2;
}

}  // namespace coincidenze
