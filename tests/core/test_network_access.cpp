// Every HTTP client gets its manager from one place, and a policy set there reaches the managers
// made before and after.

#include "core/Globals.h"
#include "core/NetworkAccess.h"

#include "TestHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

using namespace vorna;
using vorna::test::HttpResponse;
using vorna::test::TestHttpServer;

namespace {

// GET through `manager`; the status code, 0 when no answer came.
int get(QNetworkAccessManager* manager, const QUrl& url, QNetworkRequest request = {})
{
    // Waits up to ten seconds for finished and gives -1 if it never comes. A reply that finished
    // without an HTTP status, such as one dropped by the transfer time-out, gives 0.
    request.setUrl(url);
    // The unique_ptr deletes the reply when get returns, so callers hold nothing afterwards.
    std::unique_ptr<QNetworkReply> reply(manager->get(request));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    if (!done.wait(10000))
        return -1;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

class TestNetworkAccess : public QObject {
    Q_OBJECT
private slots:
    void proxyReachesOldAndNewManagers()
    {
        // The loopback server plays the proxy: a proxied request names the whole address.
        TestHttpServer proxy;
        // The host cannot be reached directly, so a 200 can only come from the loopback proxy.
        const QByteArray target = "http://only-through-the-proxy.example/x";
        proxy.serve(target, HttpResponse::text("via proxy"));

        // One manager is made before the proxy is set and one after, to show that setProxy also
        // reaches managers that already exist.
        std::unique_ptr<QNetworkAccessManager> before(NetworkAccess::create());
        NetworkAccess::setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
        std::unique_ptr<QNetworkAccessManager> after(NetworkAccess::create());

        QCOMPARE(get(before.get(), QUrl(QString::fromLatin1(target))), 200);
        QCOMPARE(get(after.get(), QUrl(QString::fromLatin1(target))), 200);
        // Both requests reached the proxy, each naming the full address as its target.
        QCOMPARE(proxy.requestCount(target), 2);

        // NoProxy reaches both managers the same way.
        NetworkAccess::setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QCOMPARE(before->proxy().type(), QNetworkProxy::NoProxy);
        QCOMPARE(after->proxy().type(), QNetworkProxy::NoProxy);
    }

    void inactivityTimeoutAndForgottenManagers()
    {
        // Counts are taken relative to this starting value, since other managers may still be
        // live.
        const int live = NetworkAccess::liveManagers();
        auto* parent = new QObject;
        // With a parent, Qt owns the manager, and liveManagers counts it until it is deleted.
        QNetworkAccessManager* owned = NetworkAccess::create(parent);
        QCOMPARE(owned->parent(), parent);
        QCOMPARE(NetworkAccess::liveManagers(), live + 1);

        // The time-out reaches the existing manager and any made later.
        NetworkAccess::setTransferInactivityTimeout(std::chrono::milliseconds(250));
        QCOMPARE(owned->transferTimeout(), 250);
        std::unique_ptr<QNetworkAccessManager> later(NetworkAccess::create());
        QCOMPARE(later->transferTimeout(), 250);

        // A silent server is given up after the time-out.
        TestHttpServer server;
        HttpResponse silent = HttpResponse::text("late");
        // The server waits 3000 ms before answering, far past the 250 ms limit. Finishing under
        // 2500 ms shows the transfer was dropped for inactivity.
        silent.delayMs = 3000;
        server.serve("/slow", silent);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(get(later.get(), server.url(QStringLiteral("/slow"))), 0);
        QVERIFY(clock.elapsed() < 2500);

        // Zero turns Qt's transfer time-out off.
        NetworkAccess::setTransferInactivityTimeout(std::chrono::milliseconds(0));
        QCOMPARE(owned->transferTimeout(), 0);

        // Deleting the parent deletes owned with it, so the count drops back by one.
        delete parent;
        QCOMPARE(NetworkAccess::liveManagers(), live + 1);  // `later` only
    }

    void userAgentOnlyOnceSet()
    {
        QNetworkRequest request;
        // userAgent is a process-wide optional. While it is unset, applyUserAgent adds no header
        // at all. It is reset at the end so other tests see it empty.
        userAgent.reset();
        NetworkAccess::applyUserAgent(request);
        QVERIFY(!request.header(QNetworkRequest::UserAgentHeader).isValid());
        userAgent = QStringLiteral("VornaDownloader/1.0 (linux, 6)");
        NetworkAccess::applyUserAgent(request);
        QCOMPARE(request.header(QNetworkRequest::UserAgentHeader).toString(), *userAgent);
        userAgent.reset();
    }
};

QTEST_GUILESS_MAIN(TestNetworkAccess)
#include "test_network_access.moc"
