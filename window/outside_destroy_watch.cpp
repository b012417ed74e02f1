#include "window/outside_destroy_watch.hpp"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <cstdint>
#endif

namespace coincidenze {

void watch_for_outside_destroy(QWidget& window) {
#if QT_CONFIG(xcb)
    // The offscreen platform offers the X11 interface too, for its OpenGL,
    // but holds no connection to an X server.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        new OutsideDestroyWatch(&window);
    }
#else
    Q_UNUSED(window);
#endif
}

#if QT_CONFIG(xcb)
OutsideDestroyWatch::OutsideDestroyWatch(QWidget* window) : QObject(window), m_window(window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool OutsideDestroyWatch::nativeEventFilter(const QByteArray& event_type, void* message,
                                            qintptr* /*result*/) {
    if (event_type != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event another client sent; a destroy is one either way.
    constexpr std::uint8_t sent_flag = 0x80U;
    if ((event->response_type & ~sent_flag) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    // internalWinId() is 0 until the window exists and never creates it.
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (m_window->internalWinId() != 0 && destroyed->window == m_window->internalWinId()) {
        // Queued: not from inside Qt's handling of the event, which Qt still
        // sees. By the slot's name: the function-pointer form allocates its
        // call object inline, which clang's analyzer takes for a leak.
        QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
    }
    return false;
}
#endif

}  // namespace coincidenze
