#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QTimer>

class QWidget;

namespace coincidenze {

// Closes a top-level widget whose native window the display server has
// destroyed behind Qt's back (a tool such as `xdotool windowclose`, or a
// window manager that crashed, destroys the X window instead of asking it
// to close). Qt notices no such loss: the program would run on with no
// window to show or close. Closing the widget ends the program the way the
// window's own close button does, with exit status 0.
//
// Watches X11 only; on other platforms no event matches. Becomes a child of
// `window` and stops watching when it is destroyed.
class OutsideDestroyWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit OutsideDestroyWatch(QWidget* window);

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

  private:
    QWidget* m_window;
    // Closes the window once Qt has handled the event that told of the loss.
    QTimer m_close;
};

}  // namespace coincidenze
