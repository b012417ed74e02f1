#pragma once

#include <QString>
#include <QWidget>

namespace coincidenze {

// Tells a screen reader what a click cycle wrote, without moving the focus or
// changing anything on screen.
//
// Orca, the Linux screen reader, speaks neither text changes of labels nor
// name changes away from the focus, and Qt 6.4 has no announcement event. It
// does speak an object of the notification role that becomes showing: the
// role word, then the object's name. This widget is that object. It is never
// shown, so it paints nothing, takes no clicks and is no child at any point;
// it takes no focus. Each announcement renames it and reports it showing.
class CycleAnnouncer final : public QWidget {
    Q_OBJECT

  public:
    explicit CycleAnnouncer(QWidget* parent);

    // Reports `message` (a cycle's announcement, see cycle_announcement) to
    // assistive technology. A repeat of the previous message is reported
    // again.
    void announce(const QString& message);
};

}  // namespace coincidenze
