/*
 * Tests StoreApiClient's purchase and track-token calls against a local TestHttpServer. init
 * creates a new server for each test and points the current Deployment's store host at it. Every
 * call goes through settle, which turns its value or StoreError into an Outcome, so QCoro::waitFor
 * always returns. The tests check request targets and headers, how each status and body maps to a
 * value or an error kind, log records, and the HTTP breadcrumbs collected by the hook installed in
 * init. They also cover broken transfers, time-outs, the plain-http host rule and calls that
 * overlap. cleanup resets the hook, user agent and deployment so no test leaks global state.
 */
#include "store/StoreApiClient.h"

#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/HttpBreadcrumbs.h"

#include "../model/ModelFixtures.h"
#include "LogCapture.h"
#include "TestHttpServer.h"

#include <QCoroTask>
#include <QtTest>

#include <memory>

using vorna::Deployment;
using vorna::StoreApiClient;
using vorna::StoreError;
using vorna::StoreTimeouts;
using vorna::test::HttpRequest;
using vorna::test::HttpResponse;
using vorna::test::LogCapture;
using vorna::test::TestHttpServer;
using namespace std::chrono_literals;

// Makes StoreError::Kind known to Qt's meta-type system, so it can be held in a QVariant.
Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

// What a call came to: its value, or the store error it raised. Any other exception is a failure
// of the client and is kept as text.
template <typename T>
struct Outcome {
    // Set only when the task returned normally.
    std::optional<T> value;
    // kind and status are filled only from a StoreError; for a Status error the tests expect
    // status to equal the HTTP status.
    std::optional<StoreError::Kind> kind;
    std::optional<int> status;
    // Holds the error text, or for any other exception that text after "unexpected exception: ",
    // which tests look for with startsWith.
    QString message;
    // True once the task has finished either way, so a test can tell a finished call from one that
    // never completed.
    bool settled = false;
};

// QCoro::waitFor would never return if the task threw, so exceptions are caught here.
template <typename T>
QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task)
{
    Outcome<T> out;
    try {
        // The task is moved in and awaited here; if it throws, value stays empty.
        out.value = co_await std::move(task);
    } catch (const StoreError& e) {
        out.kind = e.kind();
        out.status = e.statusCode();
        out.message = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        out.message = QStringLiteral("unexpected exception: ") + QString::fromUtf8(e.what());
    }
    // Set after both catch blocks, so it is true whether the task returned or threw.
    out.settled = true;
    co_return out;
}

using PurchaseOutcome = Outcome<std::optional<QList<vorna::wire::Token>>>;
using TrackOutcome = Outcome<std::optional<QString>>;

// Blocks on the event loop until the call settles; a default StoreTimeouts is passed unless the
// test gives its own.
PurchaseOutcome purchase(QStringList tokens, StoreTimeouts timeouts = {})
{
    return QCoro::waitFor(settle(StoreApiClient::getPurchaseData(std::move(tokens), timeouts)));
}

TrackOutcome track(QStringList tokens)
{
    return QCoro::waitFor(settle(StoreApiClient::getTrackToken(std::move(tokens))));
}

struct Breadcrumb {
    QString method;
    QUrl url;
    int status;
};

}  // namespace

class TestStoreApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHttpServer> server_;
    // Filled by the hook installed in init, with one entry per reported request.
    QList<Breadcrumb> breadcrumbs_;

    void pointStoreAt(const QString& host)
    {
        // Starts from the defaults each time, so only the store host differs from them, whatever
        // an earlier test set.
        Deployment d = Deployment::defaults();
        d.storeApiHost = host;
        Deployment::setCurrent(d);
    }

private slots:
    void init()
    {
        // A new server for each test; the store host then points at its URL.
        server_ = std::make_unique<TestHttpServer>();
        pointStoreAt(server_->url());
        // With userAgent unset, requests carry Qt's default agent, which several tests expect.
        vorna::userAgent.reset();
        breadcrumbs_.clear();
        // The hook captures this, so cleanup removes it first.
        vorna::setHttpBreadcrumbHook([this](const QString& method, const QUrl& url, int status) {
            breadcrumbs_.append({method, url, status});
        });
    }
    void cleanup()
    {
        vorna::setHttpBreadcrumbHook({});
        vorna::userAgent.reset();
        // Destroying the server frees its port before the default deployment comes back.
        server_.reset();
        Deployment::setCurrent(Deployment::defaults());
    }

    void purchaseRequestPathAndHeaders_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("agent");  // empty: leave userAgent unset
        QTest::newRow("one token, default agent") << QStringList{"a"} << QByteArray("/v4/downloader/info?token[]=a") << QString();
        // Several tokens share one token[] parameter, joined by commas: a and b give token[]=a,b.
        QTest::newRow("two tokens") << QStringList{"a", "b"} << QByteArray("/v4/downloader/info?token[]=a,b") << QString();
        // The already percent-encoded token x%2Fy%3D is sent as given, not encoded a second time.
        QTest::newRow("encoded token, our agent")
            << QStringList{"x%2Fy%3D"} << QByteArray("/v4/downloader/info?token[]=x%2Fy%3D")
            << QStringLiteral("VornaDownloader/1.2.3 (linux, Debian 12)");
    }
    void purchaseRequestPathAndHeaders()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QByteArray, target);
        QFETCH(QString, agent);
        // Only the row that names an agent sets one; the others check the default.
        if (!agent.isEmpty())
            vorna::userAgent = agent;
        server_->serve("/v4/downloader/info", HttpResponse::json("[]"));

        const PurchaseOutcome out = purchase(tokens);
        QVERIFY2(out.value.has_value(), qPrintable(out.message));
        QCOMPARE(server_->requests().size(), 1);
        const HttpRequest r = server_->requests().constFirst();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.target, target);
        // The purchase call asks for UTF-8; the track call sends no such header.
        QCOMPARE(r.header("accept-charset"), QByteArray("utf-8"));
        // Until the start-up check sets ours, Qt's own default goes out.
        QCOMPARE(r.header("user-agent"), agent.isEmpty() ? QByteArray("Mozilla/5.0") : agent.toUtf8());
    }

    void trackRequestPathAndHeaders()
    {
        // Both track calls get the same answer; the agent changes between them to show it is read
        // per request.
        server_->serve("/v4/downloader/info/track", HttpResponse::json("{\"url\": \"https://cdn.example/1.flac\"}"));
        QCOMPARE(track({"tt1"}).value, std::optional<QString>(QStringLiteral("https://cdn.example/1.flac")));
        vorna::userAgent = QStringLiteral("VornaDownloader/2.0.0 (linux, x)");
        QCOMPARE(track({"tt1", "tt2"}).value, std::optional<QString>(QStringLiteral("https://cdn.example/1.flac")));

        const QList<HttpRequest> requests = server_->requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].target, QByteArray("/v4/downloader/info/track?trackToken=tt1"));
        // The track tokens are joined by commas in one trackToken parameter.
        QCOMPARE(requests[1].target, QByteArray("/v4/downloader/info/track?trackToken=tt1,tt2"));
        QVERIFY(!requests[0].headers.contains("accept-charset"));
        QCOMPARE(requests[0].header("user-agent"), QByteArray("Mozilla/5.0"));
        QCOMPARE(requests[1].header("user-agent"), QByteArray("VornaDownloader/2.0.0 (linux, x)"));
    }

    void purchaseAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("tokens");  // -1: none returned
        QTest::addColumn<int>("errorKind");  // -1: no error
        QTest::addColumn<QString>("severe");  // the error line of the SEVERE record, if any

        // The fixture document dumped as JSON; it yields one token.
        const QByteArray good = QByteArray::fromStdString(vorna::test::documentJson().dump());
        const int body = int(StoreError::Kind::Body);
        const int status = int(StoreError::Kind::Status);
        QTest::newRow("200 good") << 200 << good << 1 << -1 << QString();
        QTest::newRow("200 empty array") << 200 << QByteArray("[]") << 0 << -1 << QString();
        QTest::newRow("200 not json") << 200 << QByteArray("<html>oops") << -1 << body << QString();
        QTest::newRow("200 empty body") << 200 << QByteArray() << -1 << body << QString();
        QTest::newRow("200 object") << 200 << QByteArray("{\"purchase\": []}") << -1 << body << QString();
        // Turning 96000 into 96000.0 makes that number a float, and the row expects the record to
        // be refused with a Body error.
        QTest::newRow("200 bad record") << 200 << QByteArray(good).replace("96000", "96000.0") << -1 << body << QString();
        // Success statuses other than 200 give no error and a value holding no list, together with
        // a SEVERE record whose last line is "### String:" and the status text; the 299 body is
        // not even JSON.
        QTest::newRow("201") << 201 << QByteArray("[]") << -1 << -1 << QStringLiteral("### String: Created");
        QTest::newRow("204") << 204 << QByteArray() << -1 << -1 << QStringLiteral("### String: No Content");
        QTest::newRow("299") << 299 << QByteArray("not even json") << -1 << -1 << QStringLiteral("### String: Status");
        // Statuses outside 200 to 299, including 304, are Status errors whatever the body, even
        // the good document with 500.
        QTest::newRow("404") << 404 << QByteArray("{}") << -1 << status << QString();
        QTest::newRow("500") << 500 << good << -1 << status << QString();
        QTest::newRow("304") << 304 << QByteArray() << -1 << status << QString();
    }
    void purchaseAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, tokens);
        QFETCH(int, errorKind);
        QFETCH(QString, severe);
        server_->serve("/v4/downloader/info", HttpResponse::json(body, status));
        LogCapture log;

        const PurchaseOutcome out = purchase({"secret-token"});
        // Confirms the call finished before any outcome field is read.
        QVERIFY(out.settled);
        QVERIFY2(!out.message.startsWith("unexpected"), qPrintable(out.message));
        if (errorKind >= 0) {
            QCOMPARE(out.kind, std::optional(StoreError::Kind(errorKind)));
            QCOMPARE(out.status, std::optional<int>(status));
            // The error message must not contain the token that was sent.
            QVERIFY2(!out.message.contains("secret-token"), qPrintable(out.message));
        } else {
            QVERIFY2(out.value.has_value(), qPrintable(out.message));
            // A non-negative token count means a list came back, possibly empty; -1 means the
            // value holds no list.
            QCOMPARE(out.value->has_value(), tokens >= 0);
            if (tokens >= 0)
                QCOMPARE((*out.value)->size(), tokens);
        }
        // The one token must equal the token parsed from the fixture's first record.
        if (status == 200 && tokens == 1) {
            const vorna::wire::Token& t = (*out.value)->constFirst();
            QCOMPARE(t, vorna::wire::Token::fromJson(vorna::test::documentJson()[0]));
        }

        // Accepted statuses are traced; a refused one is the caller's to log.
        const bool accepted = status >= 200 && status <= 299;
        // For example, status 200 must leave exactly one "FINER DownloadService - 200" record.
        QCOMPARE(log.count(QStringLiteral("FINER DownloadService - %1").arg(status)), accepted ? 1 : 0);
        if (severe.isEmpty()) {
            QVERIFY(!log.contains("SEVERE"));
        } else {
            // The SEVERE record is the message line, a newline, then the row's "### String:" line,
            // counted exactly once.
            QCOMPARE(log.count(QStringLiteral("SEVERE DownloadService - Get purchases data error\n") + severe), 1);
        }
        // Each call leaves exactly one breadcrumb, refused statuses included, carrying the method,
        // the path and the HTTP status.
        QCOMPARE(breadcrumbs_.size(), 1);
        QCOMPARE(breadcrumbs_[0].method, QStringLiteral("GET"));
        QCOMPARE(breadcrumbs_[0].url.path(), QStringLiteral("/v4/downloader/info"));
        QCOMPARE(breadcrumbs_[0].status, status);
    }

    void trackAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("url");  // "-": none
        QTest::addColumn<int>("errorKind");  // -1: no error
        const int body = int(StoreError::Kind::Body);
        // Extra keys such as "x" are ignored, and the URL comes back as sent, space included.
        QTest::newRow("200 url") << 200 << QByteArray("{\"url\": \"https://cdn.example/a b.flac\", \"x\": 1}") << "https://cdn.example/a b.flac" << -1;
        // A missing or null url is no error: the value holds no URL.
        QTest::newRow("200 no url") << 200 << QByteArray("{\"other\": 1}") << "-" << -1;
        QTest::newRow("200 null url") << 200 << QByteArray("{\"url\": null}") << "-" << -1;
        // The url column is unused on error rows.
        QTest::newRow("200 url not text") << 200 << QByteArray("{\"url\": 5}") << "" << body;
        QTest::newRow("200 array") << 200 << QByteArray("[]") << "" << body;
        QTest::newRow("200 not json") << 200 << QByteArray("url=x") << "" << body;
        // 202 gives no URL even though the body has one, and logs the "### String: Accepted"
        // SEVERE record checked below.
        QTest::newRow("202") << 202 << QByteArray("{\"url\": \"https://cdn.example/x\"}") << "-" << -1;
        QTest::newRow("404") << 404 << QByteArray() << "" << int(StoreError::Kind::Status);
        QTest::newRow("503") << 503 << QByteArray("{}") << "" << int(StoreError::Kind::Status);
    }
    void trackAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, url);
        QFETCH(int, errorKind);
        server_->serve("/v4/downloader/info/track", HttpResponse::json(body, status));
        LogCapture log;

        const TrackOutcome out = track({"tt-secret"});
        QVERIFY2(!out.message.startsWith("unexpected"), qPrintable(out.message));
        if (errorKind >= 0) {
            QCOMPARE(out.kind, std::optional(StoreError::Kind(errorKind)));
            QVERIFY2(!out.message.contains("tt-secret"), qPrintable(out.message));
        } else {
            QVERIFY2(out.value.has_value(), qPrintable(out.message));
            QCOMPARE(*out.value, url == "-" ? std::nullopt : std::optional<QString>(url));
        }
        const bool accepted = status >= 200 && status <= 299;
        // Track calls trace accepted statuses at FINEST, where purchase calls use FINER.
        QCOMPARE(log.count(QStringLiteral("FINEST DownloadService - %1").arg(status)), accepted ? 1 : 0);
        // Of these rows only 202 leaves the SEVERE record.
        QCOMPARE(log.count("SEVERE DownloadService - Get track token error\n### String: Accepted"), status == 202 ? 1 : 0);
        QCOMPARE(breadcrumbs_.size(), 1);
        QCOMPARE(breadcrumbs_[0].status, status);
    }

    void brokenTransfersAreConnectionErrors_data()
    {
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<bool>("closeWithoutAnswer");
        QTest::addColumn<qint64>("dropAfter");
        QTest::newRow("nobody listening") << true << false << -1LL;
        QTest::newRow("closed without answer") << false << true << -1LL;
        // The server stops partway through the answer after 10, as the row name says.
        QTest::newRow("dropped mid-body") << false << false << 10LL;
    }
    void brokenTransfersAreConnectionErrors()
    {
        QFETCH(bool, serverGone);
        QFETCH(bool, closeWithoutAnswer);
        QFETCH(qint64, dropAfter);
        HttpResponse r = HttpResponse::json(QByteArray::fromStdString(vorna::test::documentJson().dump()));
        r.closeWithoutAnswer = closeWithoutAnswer;
        r.dropAfter = dropAfter;
        // The same broken answer serves both routes, so each call meets the same failure.
        server_->serve("/v4/downloader/info", r);
        server_->serve("/v4/downloader/info/track", r);
        if (serverGone)
            server_.reset();  // the port is free again: connections are refused

        // The purchase call and the track call must each report a Connection error.
        for (const auto& out : {purchase({"tok"}).kind, track({"tt"}).kind})
            QCOMPARE(out, std::optional(StoreError::Kind::Connection));
        // A breadcrumb is still recorded for each failed call; with nobody listening its status is
        // 0.
        QCOMPARE(breadcrumbs_.size(), 2);
        if (serverGone)
            QCOMPARE(breadcrumbs_[0].status, 0);
    }

    void connectTimeout()
    {
        vorna::test::StalledPort stalled;
        pointStoreAt(stalled.url());
        // The 300 ms connect limit can fire; the 60 s receive limit is far beyond it, so the
        // connect limit is what this test checks.
        const PurchaseOutcome out = purchase({"tok"}, StoreTimeouts{300ms, 60000ms});
        QCOMPARE(out.kind, std::optional(StoreError::Kind::Timeout));
        QVERIFY2(out.message.startsWith("No connection to http://127.0.0.1:"), qPrintable(out.message));
        // The message gives the limit in seconds: 300 ms appears as 0.3 s.
        QVERIFY2(out.message.endsWith("within 0.3 s"), qPrintable(out.message));
    }

    // The receive clock runs from the moment the request is out and restarts with every sign of
    // life; a connect time-out shorter than the wait must not cut a connected request.
    void receiveTimeout_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("bytesPerTick");
        QTest::addColumn<int>("tickMs");
        QTest::addColumn<bool>("timesOut");
        // Waits 1500 ms before the status line, beyond the 400 ms receive limit.
        QTest::newRow("silent before status") << 1500 << 0 << 0 << true;
        // 20 bytes, then pauses of 1500 ms, each longer than the 400 ms limit.
        QTest::newRow("stalls mid-body") << 0 << 20 << 1500 << true;
        // Starts after 200 ms, past the 100 ms connect limit, then sends 40 bytes every 100 ms.
        // The 202-byte body needs about six ticks, so the answer takes far longer than 400 ms in
        // total but never pauses that long.
        QTest::newRow("slow but steady") << 200 << 40 << 100 << false;
    }
    void receiveTimeout()
    {
        QFETCH(int, delayMs);
        QFETCH(int, bytesPerTick);
        QFETCH(int, tickMs);
        QFETCH(bool, timesOut);
        HttpResponse r = HttpResponse::json(QByteArray::fromStdString(vorna::test::documentJson().dump()));
        r.delayMs = delayMs;
        r.bytesPerTick = bytesPerTick;
        r.tickMs = tickMs;
        if (!timesOut)  // keep the steady answer short: a few ticks
            r.body = "[]" + QByteArray(200, ' ');
        server_->serve("/v4/downloader/info", r);

        const PurchaseOutcome out = purchase({"tok"}, StoreTimeouts{100ms, 400ms});
        if (timesOut) {
            QCOMPARE(out.kind, std::optional(StoreError::Kind::Timeout));
            QVERIFY2(out.message.startsWith("No answer from"), qPrintable(out.message));
        } else {
            QVERIFY2(out.value.has_value(), qPrintable(out.message));
            QCOMPARE(out.value->value().size(), 0);
        }
        // A time-out must not lead to a second request.
        QCOMPARE(server_->requestCount("/v4/downloader/info"), 1);
    }

    void plainHttpOnlyOnThisMachine_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://api.store.example" << true;
        QTest::newRow("https with port") << "https://10.1.2.3:8443" << true;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080" << true;
        // Any 127.x.x.x address counts as this machine, not only 127.0.0.1.
        QTest::newRow("http 127.9.9.9") << "http://127.9.9.9" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080" << true;
        // The localhost name is matched without regard to case.
        QTest::newRow("http localhost") << "http://LocalHost:8080" << true;
        QTest::newRow("http remote") << "http://api.store.example" << false;
        QTest::newRow("http private address") << "http://10.0.0.1" << false;
        // Starts like a loopback address but is a domain name, so it is refused.
        QTest::newRow("http loopback look-alike") << "http://127.0.0.1.store.example" << false;
        QTest::newRow("http localhost look-alike") << "http://localhost.store.example" << false;
        QTest::newRow("ftp loopback") << "ftp://127.0.0.1" << false;
        QTest::newRow("no scheme") << "api.store.example" << false;
    }
    void plainHttpOnlyOnThisMachine()
    {
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        // The host is checked as a base URL with "/v4" appended.
        QCOMPARE(StoreApiClient::isAllowedBase(QUrl(host + "/v4")), allowed);
        if (allowed)
            return;
        // A refused host makes both calls fail with Insecure, and the message mentions https.
        pointStoreAt(host);
        const PurchaseOutcome p = purchase({"tok"});
        const TrackOutcome t = track({"tt"});
        QCOMPARE(p.kind, std::optional(StoreError::Kind::Insecure));
        QCOMPARE(t.kind, std::optional(StoreError::Kind::Insecure));
        QVERIFY2(p.message.contains("https"), qPrintable(p.message));
        // No breadcrumb means no request was attempted.
        QVERIFY(breadcrumbs_.isEmpty());  // nothing was sent
    }

    void localhostWorksEndToEnd()
    {
        // Reaches the server through the name localhost rather than its numeric address.
        pointStoreAt(QStringLiteral("http://localhost:%1").arg(server_->port()));
        server_->serve("/v4/downloader/info/track", HttpResponse::json("{\"url\": \"u\"}"));
        QCOMPARE(track({"tt"}).value, std::optional<QString>(QStringLiteral("u")));
    }

    void callsOverlap()
    {
        HttpResponse slow = HttpResponse::json("[]");
        slow.delayMs = 300;
        server_->serve("/v4/downloader/info", slow);
        // Echoes the token after '=' back as the url, so each answer shows which request it
        // belongs to.
        server_->route("/v4/downloader/info/track", [](const HttpRequest& r) {
            return HttpResponse::json("{\"url\": \"" + r.target.mid(r.target.indexOf('=') + 1) + "\"}");
        });
        // All three tasks exist before any is waited on; they are then awaited in reverse order,
        // with the purchase answer delayed by 300 ms.
        auto first = settle(StoreApiClient::getPurchaseData({"a"}));
        auto second = settle(StoreApiClient::getTrackToken({"t1"}));
        auto third = settle(StoreApiClient::getTrackToken({"t2"}));
        QCOMPARE(QCoro::waitFor(third).value, std::optional<QString>(QStringLiteral("t2")));
        QCOMPARE(QCoro::waitFor(second).value, std::optional<QString>(QStringLiteral("t1")));
        const PurchaseOutcome p = QCoro::waitFor(first);
        QVERIFY2(p.value.has_value(), qPrintable(p.message));
        // Each of the three calls reached the server once.
        QCOMPARE(server_->requests().size(), 3);
    }
};

// Runs the tests with a core application only, without a window system.
QTEST_GUILESS_MAIN(TestStoreApiClient)
#include "test_store_api_client.moc"
