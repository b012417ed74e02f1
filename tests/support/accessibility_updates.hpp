#pragma once

// Turns on the accessibility that a screen reader would, without one: the
// offscreen platform's accessibility made active, so that widgets send their
// updates, and `handler` receiving each update in place of the bridge.
// Links Qt's private Gui headers, as only the platform can be told to start.

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QtTest>

namespace coincidenze::testing_support {

inline void receive_accessibility_updates(QAccessible::UpdateHandler handler) {
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform != nullptr);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(handler);
}

}  // namespace coincidenze::testing_support
