#include "window/option_group_keys.hpp"

#include <QAbstractButton>
#include <QKeyEvent>

namespace coincidenze {

namespace {

// -1 for a key that selects the previous button, +1 for the next one, 0 for
// any other key. Arrows with Shift, Control, Alt or Meta are left to Qt.
[[nodiscard]] int step_for(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return 0;
    }
    switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Down:
        case Qt::Key_Right:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

OptionGroupKeys::OptionGroupKeys(const QString& purpose, const QList<QAbstractButton*>& in_order,
                                 QObject* parent)
    : QObject(parent), m_buttons(in_order) {
    const qsizetype count = m_buttons.size();
    for (qsizetype i = 0; i < count; ++i) {
        QAbstractButton* button = m_buttons.at(i);
        const QString place = tr("%1, %2 di %3.").arg(purpose).arg(i + 1).arg(count);
        const QString own = button->accessibleDescription();
        button->setAccessibleDescription(own.isEmpty() ? place : place + QLatin1Char(' ') + own);
        button->installEventFilter(this);
    }
}

bool OptionGroupKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const qsizetype from = m_buttons.indexOf(qobject_cast<QAbstractButton*>(watched));
    const int step = step_for(*static_cast<QKeyEvent*>(event));
    if (from < 0 || step == 0) {
        return false;
    }
    const qsizetype count = m_buttons.size();
    QAbstractButton* target = m_buttons.at((from + step + count) % count);
    // As Qt's own arrow handling does: select (a click, so the group's
    // signals fire as for the mouse), then move the focus along.
    target->click();
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace coincidenze
