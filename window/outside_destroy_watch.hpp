#pragma once

#include <QtGui/qtguiglobal.h>

class QWidget;

#if QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#endif

namespace coincidenze {

// A top-level widget whose native window the display server destroys
// behind Qt's back (a tool such as `xdotool windowclose`, or a window
// manager that crashed, destroys the X window instead of asking it to
// close) leaves the program running with no window to show or close: Qt
// notices no such loss. Where the application runs on X11, this installs a
// watch that closes `window` then, which ends the program the way the
// window's own close button does, with exit status 0. Elsewhere (Wayland,
// Windows, the offscreen platform) it does nothing.
void watch_for_outside_destroy(QWidget& window);

#if QT_CONFIG(xcb)
// The watch: a child of `window` that stops watching when it is destroyed.
class OutsideDestroyWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit OutsideDestroyWatch(QWidget* window);

    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

  private:
    QWidget* m_window;
};
#endif

}  // namespace coincidenze
