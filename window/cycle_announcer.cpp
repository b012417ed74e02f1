#include "window/cycle_announcer.hpp"

#include <QAccessible>
#include <QAccessibleWidget>

namespace coincidenze {

namespace {

// Gives the announcer the notification role; every other object keeps the
// interface Qt would give it.
QAccessibleInterface* announcer_interface(const QString& /*class_name*/, QObject* object) {
    if (auto* announcer = qobject_cast<CycleAnnouncer*>(object)) {
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    }
    return nullptr;
}

// Qt keeps the first interface it makes for an object. Accessibility updates
// may be sent while a widget is being constructed, when the object is still a
// plain QWidget to Qt, so the factory is put in place before the base class
// is built.
QWidget* after_installing_factory(QWidget* parent) {
    static const bool installed = [] {
        QAccessible::installFactory(announcer_interface);
        return true;
    }();
    Q_UNUSED(installed);
    return parent;
}

}  // namespace

CycleAnnouncer::CycleAnnouncer(QWidget* parent) : QWidget(after_installing_factory(parent)) {
    setObjectName(QStringLiteral("CycleAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Explicitly hidden: showing the parent does not show it.
    hide();
}

void CycleAnnouncer::announce(const QString& message) {
    // The name change goes out first, so a reader that caches names has the
    // new one when it handles the showing.
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace coincidenze
