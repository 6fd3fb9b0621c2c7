#include "core/NetworkAccess.h"

#include "core/Globals.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <optional>

namespace vorna {

namespace {

struct Policy {
    std::optional<QNetworkProxy> proxy;  // none: the system's settings (Qt's default)
    std::chrono::milliseconds inactivity{0};
    QList<QPointer<QNetworkAccessManager>> managers;
};

Policy& policy()
{
    static Policy p;
    return p;
}

void apply(QNetworkAccessManager* manager)
{
    const Policy& p = policy();
    if (p.proxy)
        manager->setProxy(*p.proxy);
    manager->setTransferTimeout(int(p.inactivity.count()));
}

void forEachManager(const std::function<void(QNetworkAccessManager*)>& f)
{
    auto& managers = policy().managers;
    managers.removeAll(QPointer<QNetworkAccessManager>());
    for (const auto& m : std::as_const(managers))
        if (m)
            f(m);
}

}  // namespace

QNetworkAccessManager* NetworkAccess::create(QObject* parent)
{
    return adopt(new QNetworkAccessManager(parent));
}

QNetworkAccessManager* NetworkAccess::adopt(QNetworkAccessManager* manager)
{
    apply(manager);
    auto& managers = policy().managers;
    managers.removeAll(QPointer<QNetworkAccessManager>());
    managers.append(manager);
    return manager;
}

void NetworkAccess::setProxy(const QNetworkProxy& proxy)
{
    policy().proxy = proxy;
    forEachManager(apply);
}

QNetworkProxy NetworkAccess::proxy()
{
    return policy().proxy.value_or(QNetworkProxy(QNetworkProxy::DefaultProxy));
}

void NetworkAccess::setTransferInactivityTimeout(std::chrono::milliseconds timeout)
{
    policy().inactivity = std::max(std::chrono::milliseconds(0), timeout);
    forEachManager(apply);
}

std::chrono::milliseconds NetworkAccess::transferInactivityTimeout()
{
    return policy().inactivity;
}

void NetworkAccess::applyUserAgent(QNetworkRequest& request)
{
    if (userAgent)
        request.setHeader(QNetworkRequest::UserAgentHeader, *userAgent);
}

int NetworkAccess::liveManagers()
{
    int n = 0;
    forEachManager([&n](QNetworkAccessManager*) { ++n; });
    return n;
}

}  // namespace vorna
