#include "core/NetworkAccess.h"

#include "core/Globals.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

namespace vorna {

namespace {

struct Policy {
    std::optional<QNetworkProxy> proxy;  // none: the system's settings (Qt's default)
    std::chrono::milliseconds inactivity{0};
    QList<QPointer<QNetworkAccessManager>> managers;
    std::optional<std::chrono::steady_clock::time_point> lastFinished;  // of any manager's reply
};

// Qt ends an HTTP request in two steps. The reply reports `finished` to us first; a moment later
// the manager's own HTTP thread releases its side of the request (the request's delegate and the
// connection's reply, through events it posts to itself). Deleting the manager stops that thread
// at once, and when that falls in the moment between the two steps, the thread ends with the
// release still queued and those objects are never freed. A headless run that ends on a failed
// request (the FFmpeg archive, the purchase import) deleted its managers within that moment now
// and then: LeakSanitizer found the request's objects at exit (about one run in ten on a busy
// machine). Qt says nothing when its thread is done, so the end of the program gives it this
// long after the last reply finished: far more than it takes even on a loaded machine, and
// nothing at all for the usual end, long after the last request.
constexpr std::chrono::milliseconds kReleaseGrace{250};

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
    QObject::connect(manager, &QNetworkAccessManager::finished, manager,
                     [] { policy().lastFinished = std::chrono::steady_clock::now(); });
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

void NetworkAccess::settleBeforeExit()
{
    const auto& last = policy().lastFinished;
    if (last)
        std::this_thread::sleep_until(*last + kReleaseGrace);
}

int NetworkAccess::liveManagers()
{
    int n = 0;
    forEachManager([&n](QNetworkAccessManager*) { ++n; });
    return n;
}

}  // namespace vorna
