#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace vorna {

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A long-lived service. Its asynchronous start begins as soon as the registry builds it and
// nobody waits for it.
class Service : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Started, not awaited, right after construction by the registry.
    virtual void onInit() {}
};

// Services and controllers by interface name, built lazily at their first lookup.
class Registry {
public:
    using Factory = std::function<QObject*()>;

    static Registry& instance();

    // A recreatable registration survives remove() and is built anew at the next lookup.
    void lazyPut(const QString& name, Factory factory, bool recreatable = false);
    bool isRegistered(const QString& name) const;
    bool isBuilt(const QString& name) const;

    // The instance registered under `name`, built now if needed; throws RegistryError when
    // nothing is registered under that name.
    QObject* findObject(const QString& name);

    template <class T>
    T* find(const QString& name)
    {
        auto* typed = qobject_cast<T*>(findObject(name));
        if (!typed)
            throw RegistryError("\"" + name.toStdString() + "\" is registered with another type");
        return typed;
    }

    // Deletes the instance; the registration goes too unless it is recreatable.
    void remove(const QString& name);

    // Deletes every instance and registration, newest first (tests and process end).
    void clear();

    // Names in the order their instances were built.
    QStringList buildOrder() const { return buildOrder_; }

private:
    struct Entry {
        Factory factory;
        bool recreatable = false;
        QObject* instance = nullptr;
    };
    QHash<QString, Entry> entries_;
    QStringList buildOrder_;
};

}  // namespace vorna
