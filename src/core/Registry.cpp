/*
 * Keeps named entries, each holding a factory, a recreatable flag and the instance once it is
 * built. findObject builds on first lookup and appends the name to buildOrder_, and clear() walks
 * that list backwards to delete the newest first.
 */
#include "core/Registry.h"

#include <algorithm>

namespace vorna {

Registry& Registry::instance()
{
    static Registry registry;
    return registry;
}

void Registry::lazyPut(const QString& name, Factory factory, bool recreatable)
{
    // operator[] creates or overwrites: registering a name again replaces its factory and flag but
    // keeps any instance already built.
    Entry& entry = entries_[name];
    entry.factory = std::move(factory);
    entry.recreatable = recreatable;
}

bool Registry::isRegistered(const QString& name) const
{
    return entries_.contains(name);
}

bool Registry::isBuilt(const QString& name) const
{
    auto it = entries_.constFind(name);
    return it != entries_.cend() && it->instance;
}

QObject* Registry::findObject(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end())
        throw RegistryError("\"" + name.toStdString() + "\" not found. You need to register it first");
    if (!it->instance) {
        // The factory may look up other services and so add entries: keep no iterator across it.
        QObject* built = entries_[name].factory();
        entries_[name].instance = built;
        buildOrder_.append(name);
        // onInit runs only after the instance is stored, so a lookup of the same name from within
        // onInit returns it instead of building a second one.
        if (auto* service = qobject_cast<Service*>(built))
            service->onInit();
        return built;
    }
    return it->instance;
}

void Registry::remove(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end())
        return;
    // The entry no longer points at the instance before it is deleted, so a lookup made during its
    // destruction does not reach it.
    QObject* instance = std::exchange(it->instance, nullptr);
    if (!it->recreatable)
        entries_.erase(it);
    buildOrder_.removeAll(name);
    delete instance;
}

void Registry::clear()
{
    // A copy, because destructors run by the loop may call remove() and change buildOrder_.
    const QStringList order = buildOrder_;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        auto entry = entries_.find(*it);
        if (entry != entries_.end())
            delete std::exchange(entry->instance, nullptr);
    }
    entries_.clear();
    buildOrder_.clear();
}

}  // namespace vorna
