// The proxy of the settings, applied to the program's real HTTP clients and checked against a
// real forwarding proxy on 127.0.0.1. The servers are named by host names that only the proxy
// resolves, so a request that went around the proxy fails instead of passing unnoticed.

#include "analytics/MixpanelClient.h"
#include "core/Deployment.h"
#include "core/NetworkAccess.h"
#include "download/DownloadManager.h"
#include "model/ProxySettings.h"
#include "startup/SplashController.h"
#include "store/StoreApiClient.h"

#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "TestProxy.h"
#include "TestSupport.h"

#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <qcorotask.h>

#include <memory>

using namespace vorna;
using vorna::test::HttpResponse;
using vorna::test::TestCertificates;
using vorna::test::TestHttpServer;
using vorna::test::TestProxy;

// Declared as a metatype so that TestProxy::Kind can serve as a data column and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(vorna::test::TestProxy::Kind)

namespace {

// The path the update check requests. It is served by the test server and used to count requests
// at both the server and the proxy.
constexpr auto kFeedPath = "/downloader/updates/check/linux/updates.json";

// Proxy settings are switched on and aimed at loopback, with the port stored as text as in a saved
// record. Empty user and password mean no credentials are sent.
Settings proxySettings(const QString& type, quint16 port, const QString& user = {}, const QString& password = {})
{
    Settings s;
    s.useProxy = true;
    s.proxyType = type;
    s.proxyAddress = QStringLiteral("127.0.0.1");
    s.proxyPort = QString::number(port);
    s.proxyUsername = user;
    s.proxyPassword = password;
    return s;
}

// One resumable transfer through a fresh manager; true once it finished.
bool transfer(const QString& url, const QString& target)
{
    // A fresh manager for each call, so no earlier job or state carries over. The first connection
    // records a finished task, the second a failed or cancelled one.
    DownloadManager manager;
    bool finished = false;
    QObject::connect(&manager, &DownloadManager::taskStarted, &manager, [&](DownloadTask* task) {
        QObject::connect(task, &DownloadTask::stateChanged, &manager, [&](DownloadState s) {
            if (s == DownloadState::finished)
                finished = true;
        });
    });
    bool ended = false;
    QObject::connect(&manager, &DownloadManager::taskStarted, &manager, [&](DownloadTask* task) {
        QObject::connect(task, &DownloadTask::stateChanged, &manager, [&](DownloadState s) {
            ended = ended || s == DownloadState::failed || s == DownloadState::canceled;
        });
    });
    manager.addJob(makeDownloadJob(url, target, DownloadType::track, nullptr, QStringLiteral("t")));
    // Waits up to 15000 ms for either outcome. A timeout leaves finished false, so a hang counts
    // as a failed transfer.
    QTest::qWaitFor([&] { return finished || ended; }, 15000);
    return finished;
}

// The store's answer to a track-address question, or the failure it ended in.
struct TrackAnswer {
    // Set when the call returns; it can still hold no value if the store gave none.
    std::optional<QString> url;
    // Set only when a StoreError was thrown; message then holds its text.
    std::optional<StoreError::Kind> failure;
    QString message;
};

// The store call is awaited inside a try block, so a StoreError becomes data in the answer. The
// test can then compare failure kinds instead of the error escaping waitFor.
QCoro::Task<TrackAnswer> askTrackAddress()
{
    TrackAnswer answer;
    const QStringList tokens{QStringLiteral("track-token")};
    try {
        QCoro::Task<std::optional<QString>> asked = StoreApiClient::getTrackToken(tokens);
        answer.url = co_await std::move(asked);
    } catch (const StoreError& e) {
        answer.failure = e.kind();
        answer.message = QString::fromUtf8(e.what());
    }
    co_return answer;
}

}  // namespace

class TestProxySettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCertificates> authority_;
    // A second authority that is never added to the trusted set. Servers certified by it must be
    // rejected.
    std::unique_ptr<TestCertificates> stranger_;  // an authority nobody trusts

private slots:
    // Both authorities are made once per run, and each data row builds its server certificate from
    // one of them.
    void initTestCase()
    {
        authority_ = std::make_unique<TestCertificates>();
        stranger_ = std::make_unique<TestCertificates>(QStringLiteral("Unknown Authority"));
    }

    // QtTest runs this after every test function and every data row. Proxy settings and the
    // deployment's hosts are reset so that one row's proxy or store host cannot leak into the
    // next.
    void cleanup()
    {
        applyProxySettings(Settings{});
        Deployment::setCurrent(Deployment::defaults());
    }

    void portAndHost_data()
    {
        QTest::addColumn<QString>("port");
        // An accepted port is always between 1 and 65535, so 0 can stand for refusal in the same
        // column.
        QTest::addColumn<int>("parsed");  // 0: refused
        QTest::newRow("typical") << "8080" << 8080;
        QTest::newRow("lowest") << "1" << 1;
        QTest::newRow("highest") << "65535" << 65535;
        // Blanks around the digits are trimmed and a leading zero is accepted. A sign, a fraction,
        // a word and digits outside ASCII are refused.
        QTest::newRow("blanks around") << " 3128 " << 3128;
        QTest::newRow("leading zero") << "080" << 80;
        QTest::newRow("zero") << "0" << 0;
        // 65536 is the first value beyond a 16-bit port, and the very long value checks that
        // overflow also refuses.
        QTest::newRow("above range") << "65536" << 0;
        QTest::newRow("far above") << "99999999999" << 0;
        QTest::newRow("a word") << "http" << 0;
        QTest::newRow("sign") << "+80" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("decimal") << "80.5" << 0;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\xD9\xA8\xD9\xA0") << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void portAndHost()
    {
        QFETCH(QString, port);
        QFETCH(int, parsed);
        const auto result = parseProxyPort(port);
        // A missing result is mapped to 0, which the data rows use for refusal.
        QCOMPARE(result ? int(*result) : 0, parsed);
    }

    void host_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name") << "proxy.lan" << true;
        QTest::newRow("IPv4") << "10.0.0.1" << true;
        QTest::newRow("IPv6") << "::1" << true;
        // Only a bare host passes. Names outside ASCII and an unbracketed IPv6 literal are
        // accepted; a scheme, port, user, path or blank makes the host invalid.
        QTest::newRow("non-ASCII name") << QString::fromUtf8("pr\xC3\xB6xy.example") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank inside") << "proxy lan" << false;
        QTest::newRow("with scheme") << "http://proxy.lan" << false;
        QTest::newRow("with port") << "proxy.lan:8080" << false;
        QTest::newRow("with user") << "me@proxy.lan" << false;
        QTest::newRow("with path") << "proxy.lan/x" << false;
        // 254 characters is one more than the 253 a DNS name may have.
        QTest::newRow("too long") << QString(254, QLatin1Char('a')) << false;
    }
    void host()
    {
        QFETCH(QString, host);
        QFETCH(bool, valid);
        QCOMPARE(isValidProxyHost(host), valid);
    }

    // What a stored record makes of the proxy: nothing usable leaves the system's configuration.
    void proxyFromStoredValues_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected");  // QNetworkProxy::ProxyType, -1: none
        // Anything unusable gives no proxy: switched off, a port that is not a number, or an empty
        // host. An unknown type falls back to HTTP, and the type is matched without regard to
        // case.
        QTest::newRow("switched off") << false << "http" << "proxy.lan" << "3128" << -1;
        QTest::newRow("http") << true << "http" << "proxy.lan" << "3128" << int(QNetworkProxy::HttpProxy);
        QTest::newRow("socks5 in capitals") << true << "SOCKS5" << "proxy.lan" << "1080" << int(QNetworkProxy::Socks5Proxy);
        QTest::newRow("unknown type") << true << "ftp" << "proxy.lan" << "3128" << int(QNetworkProxy::HttpProxy);
        QTest::newRow("port is a word") << true << "http" << "proxy.lan" << "http" << -1;
        QTest::newRow("empty host") << true << "http" << "" << "3128" << -1;
    }
    void proxyFromStoredValues()
    {
        QFETCH(bool, use);
        QFETCH(QString, type);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(int, expected);
        Settings s;
        s.useProxy = use;
        s.proxyType = type;
        s.proxyAddress = host;
        s.proxyPort = port;
        s.proxyUsername = QStringLiteral("me");
        s.proxyPassword = QStringLiteral("secret");
        // The conversion must carry host, port and both credentials unchanged into the
        // QNetworkProxy.
        const auto proxy = proxyFromSettings(s);
        QCOMPARE(proxy ? int(proxy->type()) : -1, expected);
        if (proxy) {
            QCOMPARE(proxy->hostName(), host);
            QCOMPARE(proxy->port(), quint16(port.toUInt()));
            QCOMPARE(proxy->user(), QStringLiteral("me"));
            QCOMPARE(proxy->password(), QStringLiteral("secret"));
        }
        // Applying the same record must give the same type globally. Without a usable proxy the
        // shared proxy stays DefaultProxy and the system's proxy configuration is used.
        applyProxySettings(s);
        QCOMPARE(int(NetworkAccess::proxy().type()), expected < 0 ? int(QNetworkProxy::DefaultProxy) : expected);
        if (expected < 0)
            QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
    }

    // With the switch on, the transfers (a resumed one included), analytics and the update feed
    // all go through the proxy, with the credentials it asks for.
    void everyClientGoesThroughTheProxy_data()
    {
        QTest::addColumn<TestProxy::Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("credentials");
        // Each proxy kind runs once without and once with credentials.
        QTest::newRow("HTTP") << TestProxy::Kind::Http << "http" << false;
        QTest::newRow("HTTP with credentials") << TestProxy::Kind::Http << "http" << true;
        QTest::newRow("SOCKS5") << TestProxy::Kind::Socks5 << "socks5" << false;
        QTest::newRow("SOCKS5 with credentials") << TestProxy::Kind::Socks5 << "socks5" << true;
    }
    void everyClientGoesThroughTheProxy()
    {
        QFETCH(TestProxy::Kind, kind);
        QFETCH(QString, type);
        QFETCH(bool, credentials);

        TestHttpServer server;
        server.serve("/a", HttpResponse{.body = TestHttpServer::patternBytes(0, 3000)});
        // The feed names an installer on a host only the proxy can resolve. The check only needs
        // to fetch the feed, not the installer.
        server.serve("/track", HttpResponse::json("{\"status\":1,\"error\":null}"));
        server.serve(kFeedPath, HttpResponse::json("{\"version\":\"1.0.0\",\"installer\":\"http://updates.proxied.test/i\"}"));
        TestProxy proxy(kind);
        // The proxy alone resolves these .test names, a reserved domain, to the local server. A
        // request that bypasses the proxy cannot connect.
        for (const char* host : {"files.proxied.test", "analytics.proxied.test", "updates.proxied.test"})
            proxy.map(host);
        if (credentials)
            proxy.requireCredentials("user", "p@ss:w0rd");
        applyProxySettings(proxySettings(type, proxy.port(), credentials ? QStringLiteral("user") : QString(),
                                         credentials ? QStringLiteral("p@ss:w0rd") : QString()));
        const auto at = [&](const char* host, const QString& path) {
            // Builds a URL with the proxied host name and the server's real port. The proxy
            // forwards by name to that same port.
            return QStringLiteral("http://%1:%2%3").arg(QLatin1String(host)).arg(server.port()).arg(path);
        };

        // A transfer that resumes from a partial file.
        QTemporaryDir dir;
        const QString target = dir.filePath("a");
        // A 1000-byte partial file makes the manager resume. The proxy log must show a HEAD, then
        // a GET whose range starts at byte 1000, and the finished file must match all 3000 bytes.
        vorna::test::writeFile(target + ".partial", TestHttpServer::patternBytes(0, 1000));
        QVERIFY(transfer(at("files.proxied.test", "/a"), target));
        QCOMPARE(vorna::test::readFile(target), TestHttpServer::patternBytes(0, 3000));
        QStringList seen;
        for (const TestProxy::Passed& p : proxy.passed())
            if (p.host == "files.proxied.test")
                seen << QString::fromLatin1(p.method + " " + p.target + " " + p.range).trimmed();
        QCOMPARE(seen, QStringList({"HEAD /a", "GET /a bytes=1000-3000"}));

        // Analytics.
        MixpanelClient analytics(QStringLiteral("token"), QUrl(at("analytics.proxied.test", "/track")), [](const QString&) {});
        QVERIFY(QCoro::waitFor(analytics.track(QStringLiteral("Proxy check"), MixpanelClient::Json::object())));
        QCOMPARE(proxy.count("analytics.proxied.test", "/track"), 1);

        // The update feed.
        Deployment d = Deployment::defaults();
        // Pointing the update host at a proxied name makes SplashController's check go through the
        // proxy. It must reach the server exactly once.
        d.updateHost = at("updates.proxied.test", {});
        Deployment::setCurrent(d);
        SplashController splash([](int) {});
        QCoro::waitFor(splash.checkUpdates());
        QCOMPARE(server.requestCount(kFeedPath), 1);
        QCOMPARE(proxy.count("updates.proxied.test", kFeedPath), 1);

        // Nothing reached the server but through the proxy.
        QCOMPARE(server.requests().size(), proxy.passed().size());
    }

    // The store speaks https: a question to the store API and a resumed transfer reach a TLS
    // server, named so that only the proxy can find it, through the proxy's tunnel. The server's
    // certificate is checked as ever: one for another name, or from an authority the program
    // does not trust, fails the handshake and nothing is asked.
    void httpsThroughTheProxy_data()
    {
        QTest::addColumn<TestProxy::Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("certifiedName");
        QTest::addColumn<bool>("knownAuthority");
        // Refusals are Qt's SSL error texts. They are compared as the end of the store error's
        // message.
        QTest::addColumn<QString>("refusal");  // what the failed handshake says; empty: none
        const QString wrongName = "The host name did not match any of the valid hosts for this certificate";
        QTest::newRow("HTTP CONNECT") << TestProxy::Kind::Http << "http" << "store.vorna.test" << true << "";
        QTest::newRow("SOCKS5") << TestProxy::Kind::Socks5 << "socks5" << "store.vorna.test" << true << "";
        QTest::newRow("HTTP CONNECT, certificate for another name")
            << TestProxy::Kind::Http << "http" << "other.vorna.test" << true << wrongName;
        QTest::newRow("SOCKS5, certificate for another name")
            << TestProxy::Kind::Socks5 << "socks5" << "other.vorna.test" << true << wrongName;
        QTest::newRow("HTTP CONNECT, unknown authority")
            << TestProxy::Kind::Http << "http" << "store.vorna.test" << false
            << "The root certificate of the certificate chain is self-signed, and untrusted";
    }
    void httpsThroughTheProxy()
    {
        QFETCH(TestProxy::Kind, kind);
        QFETCH(QString, type);
        QFETCH(QString, certifiedName);
        QFETCH(bool, knownAuthority);
        QFETCH(QString, refusal);

        // Only the test's own authority is added; what the machine trusts stays trusted.
        test::TrustedAuthority trust(authority_->authority());
        // The server's certificate is issued for certifiedName by either the trusted or the
        // untrusted authority, chosen by the row.
        TestHttpServer server((knownAuthority ? authority_ : stranger_)->serverConfiguration({certifiedName}));
        const QString origin = QStringLiteral("https://store.vorna.test:%1").arg(server.port());
        // The track-info answer points back at the same TLS origin, so the later transfer is also
        // tunnelled.
        server.serve("/v4/downloader/info/track", HttpResponse::json("{\"url\":\"" + (origin + "/a").toUtf8() + "\"}"));
        server.serve("/a", HttpResponse{.body = TestHttpServer::patternBytes(0, 3000)});
        TestProxy proxy(kind);
        proxy.map("store.vorna.test");
        applyProxySettings(proxySettings(type, proxy.port()));
        Deployment d = Deployment::defaults();
        d.storeApiHost = origin;
        Deployment::setCurrent(d);

        // Both the store question and the transfer run even when the handshake is expected to
        // fail, so refusal rows check that both fail.
        const TrackAnswer answer = QCoro::waitFor(askTrackAddress());
        QTemporaryDir dir;
        const QString target = dir.filePath("a");
        vorna::test::writeFile(target + ".partial", TestHttpServer::patternBytes(0, 1000));
        const bool transferred = transfer(origin + "/a", target);

        // Every connection went through the proxy as a tunnel: it saw where, never what.
        QVERIFY(proxy.count("store.vorna.test") > 0);
        // Each passage must be a tunnel to the server's port with no request target. For TLS the
        // proxy learns only host and port, never paths or headers.
        for (const TestProxy::Passed& p : proxy.passed()) {
            QCOMPARE(p.method, QByteArray("CONNECT"));
            QCOMPARE(p.port, server.port());
            QVERIFY(p.target.isEmpty());
        }
        // On refusal the store call fails with a Connection error carrying the handshake text. The
        // transfer also fails, the server records failed handshakes and no request gets through.
        if (!refusal.isEmpty()) {
            QCOMPARE(answer.failure, std::optional<StoreError::Kind>(StoreError::Kind::Connection));
            QVERIFY2(answer.message.endsWith("SSL handshake failed: " + refusal), qPrintable(answer.message));
            QVERIFY(!transferred);
            QVERIFY(server.requests().isEmpty());
            QVERIFY(server.failedHandshakes() > 0);
            return;
        }
        QVERIFY2(!answer.failure, qPrintable(answer.message));
        QCOMPARE(answer.url, std::optional<QString>(origin + "/a"));
        QVERIFY(transferred);
        QCOMPARE(vorna::test::readFile(target), TestHttpServer::patternBytes(0, 3000));
        QStringList seen;
        for (const test::HttpRequest& r : server.requests())
            seen << QString::fromLatin1(r.method + " " + r.path + " " + r.header("range")).trimmed();
        // In order: the store question, then the resumed transfer's HEAD and ranged GET.
        QCOMPARE(seen, QStringList({"GET /v4/downloader/info/track", "HEAD /a", "GET /a bytes=1000-3000"}));
        // One request a connection, one tunnel a connection.
        QCOMPARE(proxy.count("store.vorna.test"), server.requests().size());
    }

    // Switched off again, the program follows the system's configuration (here: none), so the
    // names only the proxy knows no longer resolve and the proxy sees nothing more.
    void switchedOffLeavesTheProxy()
    {
        TestHttpServer server;
        server.serve("/a", HttpResponse::text("x"));
        TestProxy proxy(TestProxy::Kind::Http);
        proxy.map("files.proxied.test");
        const QString url = QStringLiteral("http://files.proxied.test:%1/a").arg(server.port());
        // One manager is created before any setting is applied. Later calls to applyProxySettings
        // must change this existing manager's proxy.
        std::unique_ptr<QNetworkAccessManager> manager(NetworkAccess::create());
        // Waits up to 10000 ms, then returns the reply's error. The reply is freed on return.
        const auto get = [&] {
            std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(QUrl(url))));
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            done.wait(10000);
            return reply->error();
        };

        Settings s = proxySettings(QStringLiteral("http"), proxy.port());
        applyProxySettings(s);
        QCOMPARE(get(), QNetworkReply::NoError);
        QCOMPARE(proxy.count("files.proxied.test"), 1);

        s.useProxy = false;
        // Switching off makes the existing manager fall back to DefaultProxy and the system's
        // (empty) configuration. The proxied name then fails to resolve, and the proxy's count
        // stays at 1.
        applyProxySettings(s);
        QCOMPARE(manager->proxy().type(), QNetworkProxy::DefaultProxy);
        QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
        QCOMPARE(get(), QNetworkReply::HostNotFoundError);
        QCOMPARE(proxy.count("files.proxied.test"), 1);
    }

    // A proxy that wants credentials the settings do not have refuses, and the request fails
    // instead of going around it.
    void missingCredentialsFail_data()
    {
        QTest::addColumn<TestProxy::Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("HTTP") << TestProxy::Kind::Http << "http";
        QTest::newRow("SOCKS5") << TestProxy::Kind::Socks5 << "socks5";
    }
    void missingCredentialsFail()
    {
        QFETCH(TestProxy::Kind, kind);
        QFETCH(QString, type);
        TestHttpServer server;
        server.serve("/a", HttpResponse::text("x"));
        TestProxy proxy(kind);
        proxy.map("files.proxied.test");
        // The proxy demands "secret" while the settings send "wrong". The request must end in an
        // error, the proxy must count a refused login, and the server must see nothing.
        proxy.requireCredentials("user", "secret");
        applyProxySettings(proxySettings(type, proxy.port(), QStringLiteral("user"), QStringLiteral("wrong")));
        std::unique_ptr<QNetworkAccessManager> manager(NetworkAccess::create());
        std::unique_ptr<QNetworkReply> reply(
            manager->get(QNetworkRequest(QUrl(QStringLiteral("http://files.proxied.test:%1/a").arg(server.port())))));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(proxy.refusedAuthentications() > 0);
        QCOMPARE(server.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProxySettings)
#include "test_proxy.moc"
