#pragma once

#include <QString>
#include <QStringList>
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

    // Reports `lines` to assistive technology, one message, in their order.
    // A repeat of the previous message is reported again.
    void announce(const QStringList& lines);

    // What joins the lines of one message: a sentence break, which speech
    // synthesizers pause at. (Not a line break: speech-dispatcher's output
    // modules now and then refuse a message that spans several lines.)
    static constexpr QLatin1String line_separator{". "};
};

}  // namespace coincidenze
