#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QEvent;

namespace coincidenze {

// The keyboard and screen-reader side of a group of exclusive option
// buttons, listed in the order the user meets them: top to bottom on screen,
// which is also their tab order.
//
// Up and Left select the previous button, Down and Right the next, moving the
// focus with the selection; past either end the selection wraps round, as in
// other desktop option groups. (Qt alone picks the neighbour by position, so
// Left and Right do nothing in a column, and Up and Down stop at the ends.)
//
// Qt 6.4 exposes no group membership to assistive technology, so each
// button's description starts with what the group is for and the button's
// place in it ("..., 1 di 2"), which screen readers speak with the focus.
class OptionGroupKeys final : public QObject {
    Q_OBJECT

  public:
    OptionGroupKeys(const QString& purpose, const QList<QAbstractButton*>& in_order,
                    QObject* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QList<QAbstractButton*> m_buttons;
};

}  // namespace coincidenze
