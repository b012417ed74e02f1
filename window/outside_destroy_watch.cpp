#include "window/outside_destroy_watch.hpp"

#include <QCoreApplication>
#include <QWidget>
#include <QtGlobal>
#include <cstdint>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <xcb/xcb.h>
#endif

namespace coincidenze {

OutsideDestroyWatch::OutsideDestroyWatch(QWidget* window) : QObject(window), m_window(window) {
    m_close.setSingleShot(true);
    m_close.setInterval(0);
    connect(&m_close, &QTimer::timeout, m_window, &QWidget::close);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool OutsideDestroyWatch::nativeEventFilter(const QByteArray& event_type, void* message,
                                            qintptr* /*result*/) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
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
        // Not from inside Qt's handling of the event; Qt still sees it.
        m_close.start();
    }
#else
    Q_UNUSED(event_type);
    Q_UNUSED(message);
#endif
    return false;
}

}  // namespace coincidenze
