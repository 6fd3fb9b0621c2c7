#pragma once

#include <QAccessible>
#include <QMetaEnum>
#include <QObject>

// A control as a screen reader reaches it: its accessible interface, its role's name and its
// press action. `activate` turns accessibility on as a screen reader does; controls made after
// it publish what they publish under a real one (Qt Quick Controls set their roles then).
class AccessibleProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void activate() { QAccessible::setActive(true); }

    Q_INVOKABLE QString role(QObject* item) const
    {
        QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!iface)
            return {};
        const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role());
        return key ? QString::fromLatin1(key) : QString::number(iface->role());
    }
    Q_INVOKABLE QString name(QObject* item) const
    {
        QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    // The press action, as the window's driver and AT-SPI call it; false when there is none.
    Q_INVOKABLE bool press(QObject* item) const
    {
        QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
        if (!actions)
            return false;
        actions->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }
};
