#pragma once

// Turns on the accessibility that a screen reader would, without one: the
// offscreen platform's accessibility made active, so that widgets send their
// updates, and record_update() receiving each update in place of the
// bridge. Links Qt's private Gui headers, as only the platform can be told
// to start.

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <vector>

namespace coincidenze::testing_support {

// One update as it was when sent: names change with the next cycle.
struct AccessibilityUpdate {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};

// Every update since the last clear(), in the order sent.
inline std::vector<AccessibilityUpdate>& recorded_updates() {
    static std::vector<AccessibilityUpdate> updates;
    return updates;
}

inline void record_update(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    recorded_updates().push_back({event->type(),
                                  iface != nullptr ? iface->role() : QAccessible::NoRole,
                                  iface != nullptr ? iface->text(QAccessible::Name) : QString()});
}

// What was announced, in order: the name of each notification reported
// showing, one per cycle.
[[nodiscard]] inline QStringList announcements() {
    QStringList said;
    for (const AccessibilityUpdate& update : recorded_updates()) {
        if (update.type == QAccessible::ObjectShow && update.role == QAccessible::Notification) {
            said << update.name;
        }
    }
    return said;
}

// Starts recording; called once, before the window is built.
inline void receive_accessibility_updates() {
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform != nullptr);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(record_update);
}

}  // namespace coincidenze::testing_support
