#include "core/HttpBreadcrumbs.h"
#include "core/Logger.h"
#include "crash/CrashReportDsn.h"
#include "crash/CrashReporter.h"
#include "crash/CrashScrubber.h"

#include "LogCapture.h"
#include "TestHttpServer.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <qcorotask.h>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using vorna::CrashReporter;
using vorna::CrashReporterOptions;
using vorna::test::HttpRequest;
using vorna::test::HttpResponse;
using vorna::test::TestHttpServer;

namespace {

struct Envelope {
    json header;
    json itemHeader;
    json event;
};

Envelope parseEnvelope(const QByteArray& body)
{
    const QList<QByteArray> lines = body.split('\n');
    Envelope e;
    if (lines.size() < 3)
        return e;
    e.header = json::parse(lines[0].toStdString(), nullptr, false);
    e.itemHeader = json::parse(lines[1].toStdString(), nullptr, false);
    e.event = json::parse(lines[2].toStdString(), nullptr, false);
    return e;
}

QString messageOf(const json& event)
{
    return QString::fromStdString(event["message"]["formatted"].get<std::string>());
}

QStringList crumbMessages(const json& event)
{
    QStringList out;
    for (const json& crumb : event["breadcrumbs"]["values"]) {
        if (crumb.contains("message"))
            out << QString::fromStdString(crumb["message"].get<std::string>());
    }
    return out;
}

}  // namespace

class TestCrashReporter : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHttpServer> server_;

    QString dsn(const QString& key = QStringLiteral("pubkey")) const
    {
        return QStringLiteral("http://%1@127.0.0.1:%2/42").arg(key).arg(server_->port());
    }

    std::unique_ptr<CrashReporter> reporter(const QString& address, int maxInFlight = 100)
    {
        CrashReporterOptions options;
        options.dsn = address;
        options.release = vorna::crashReportRelease(QStringLiteral("1.2.3"));
        options.maxEnvelopesInFlight = maxInFlight;
        return std::make_unique<CrashReporter>(options);
    }

    // Envelopes received so far, keyed by event message.
    QMap<QString, Envelope> received() const
    {
        QMap<QString, Envelope> out;
        for (const HttpRequest& r : server_->requests()) {
            const Envelope e = parseEnvelope(r.body);
            if (e.event.is_object())
                out.insert(messageOf(e.event), e);
        }
        return out;
    }

    QByteArray allBodies() const
    {
        QByteArray all;
        for (const HttpRequest& r : server_->requests())
            all += r.body;
        return all;
    }

private slots:
    void init()
    {
        server_ = std::make_unique<TestHttpServer>();
        server_->serve("/api/42/envelope/", HttpResponse::json("{}"));
    }

    void cleanup() { server_.reset(); }

    void dsnParsing_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("endpoint");  // empty: refused
        QTest::newRow("port") << "http://abc@127.0.0.1:8080/42" << "http://127.0.0.1:8080/api/42/envelope/";
        QTest::newRow("path prefix") << "https://abc@reports.example/base/7/" << "https://reports.example/base/api/7/envelope/";
        QTest::newRow("secret kept out") << "https://abc:secret@reports.example/7" << "https://reports.example/api/7/envelope/";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no key") << "https://reports.example/7" << "";
        QTest::newRow("no project") << "https://abc@reports.example/" << "";
        QTest::newRow("other scheme") << "ftp://abc@reports.example/7" << "";
        QTest::newRow("not an address") << "crash reports please" << "";
    }

    void dsnParsing()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, endpoint);
        const auto parsed = vorna::CrashReportDsn::parse(dsn);
        QCOMPARE(parsed.has_value(), !endpoint.isEmpty());
        if (!parsed)
            return;
        QCOMPARE(parsed->envelopeUrl().toString(), endpoint);
        QCOMPARE(parsed->publicKey, QStringLiteral("abc"));
        QVERIFY(!parsed->publicDsn().contains(QLatin1String("secret")));
        QCOMPARE(parsed->authHeader(), QByteArray("Sentry sentry_version=7, sentry_client=vorna-downloader/1.0, sentry_key=abc"));
    }

    void scrubbing_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString h = QStringLiteral("/home/alice");
        QTest::newRow("download address query") << h << "GET https://cdn.example/a.flac?Signature=s1&Expires=9 failed"
                                                << "GET https://cdn.example/a.flac?[Filtered] failed";
        QTest::newRow("fragment") << h << "see https://x.example/p#frag" << "see https://x.example/p?[Filtered]";
        QTest::newRow("credentials in address") << h << "https://bob:pw@x.example/p" << "https://x.example/p";
        QTest::newRow("scheme address") << h << "Received vrndl://ab12cd/ now" << "Received vrndl://[Filtered] now";
        QTest::newRow("purchase token parameter") << h << "/downloader/info?token[]=ab12cd" << "/downloader/info?token[]=[Filtered]";
        QTest::newRow("track token parameter") << h << "path?trackToken=xy9&a=1" << "path?trackToken=[Filtered]&a=1";
        QTest::newRow("token in json") << h << "{\"track_token\": \"zz1\", \"id\": 3}" << "{\"track_token\": \"[Filtered]\", \"id\": 3}";
        QTest::newRow("prose about tokens stays") << h << "No track detected in token" << "No track detected in token";
        QTest::newRow("home folder") << h << "Saved /home/alice/Music/a.flac" << "Saved ~/Music/a.flac";
        QTest::newRow("home alone") << h << "cwd=/home/alice" << "cwd=~";
        QTest::newRow("longer name is another user") << h << "/home/alicea/x" << "/home/alicea/x";
        QTest::newRow("home in file address") << h << "open file:///home/alice/Music" << "open file://~/Music";
        QTest::newRow("windows home") << "C:/Users/Alice" << "C:\\Users\\Alice\\Music\\a.flac and C:/Users/Alice/x"
                                      << "~\\Music\\a.flac and ~/x";
        QTest::newRow("filtered twice stays") << h << "token=[Filtered]" << "token=[Filtered]";
        QTest::newRow("purchase link inside an address") << h << "open https://shop.example/go/vrndl://ab12cd/ now"
                                                         << "open https://shop.example/go/vrndl://[Filtered] now";
    }

    void scrubbing()
    {
        QFETCH(QString, home);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const vorna::CrashScrubber scrubber(home);
        QCOMPARE(scrubber.scrubText(text), expected);
    }

    void breadcrumbAddresses()
    {
        const vorna::CrashScrubber scrubber(QStringLiteral("/home/alice"));
        QCOMPARE(scrubber.scrubUrl(QUrl(QStringLiteral("https://u:p@api.example/v4/downloader/info?token[]=abc#x"))),
                 QStringLiteral("https://api.example/v4/downloader/info"));
        QCOMPARE(scrubber.scrubUrl(QUrl(QStringLiteral("vrndl://abc/"))), QStringLiteral("vrndl://[Filtered]"));
        QCOMPARE(scrubber.scrubUrl(QUrl(QStringLiteral("https://shop.example/go/VRNDL://abc/"))),
                 QStringLiteral("https://shop.example/go/VRNDL://[Filtered]"));
        QCOMPARE(scrubber.scrubUrl(QUrl::fromLocalFile(QStringLiteral("/home/alice/a b.zip"))), QStringLiteral("file://~/a b.zip"));
    }

    // No address, or one that cannot be used: no sink, no hook, no traffic.
    void unusableDsnSendsNothing_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::newRow("empty") << false;
        QTest::newRow("malformed") << true;
    }

    void unusableDsnSendsNothing()
    {
        QFETCH(bool, withKey);
        const QString address = withKey ? QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()) : QString();
        QVERIFY(!vorna::setupCrashReporting(address, QStringLiteral("1.2.3")));
        auto r = reporter(address);
        QVERIFY(!r->isEnabled());
        vorna::getLogger(QStringLiteral("DownloadService"))->info("Download started");
        vorna::getLogger(QStringLiteral("DownloadService"))->error("Download failed");
        QTest::qWait(300);
        QCOMPARE(server_->requests().size(), 0);
    }

    void infoRecordsBecomeEvents()
    {
        auto r = vorna::setupCrashReporting(dsn(), QStringLiteral("1.2.3"));
        QVERIFY(r);
        const auto log = vorna::getLogger(QStringLiteral("DownloadService"));
        log->info("first record");
        log->debug("finer record");
        log->trace("finest record");
        vorna::recordHttpBreadcrumb(QStringLiteral("GET"), QUrl(QStringLiteral("https://api.store.example/v4/downloader/info?token[]=tok777")), 200);
        log->warn("second record");
        vorna::getLogger(QStringLiteral("StartupService"))->error("third record");
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));

        const auto requests = server_->requests();
        QCOMPARE(requests.size(), 3);
        for (const HttpRequest& req : requests) {
            QCOMPARE(req.method, QByteArray("POST"));
            QCOMPARE(req.path, QByteArray("/api/42/envelope/"));
            QCOMPARE(req.header("x-sentry-auth"), QByteArray("Sentry sentry_version=7, sentry_client=vorna-downloader/1.0, sentry_key=pubkey"));
            QCOMPARE(req.header("content-type"), QByteArray("application/x-sentry-envelope"));
        }
        const QByteArray all = allBodies();
        QVERIFY(!all.contains("finer record"));
        QVERIFY(!all.contains("finest record"));
        QVERIFY(!all.contains("tok777"));

        const auto byMessage = received();
        QCOMPARE(byMessage.keys(), QStringList({"first record", "second record", "third record"}));
        const Envelope third = byMessage.value(QStringLiteral("third record"));
        QCOMPARE(third.header["dsn"].get<std::string>(), dsn().toStdString());
        QCOMPARE(third.header["event_id"], third.event["event_id"]);
        QCOMPARE(third.header["event_id"].get<std::string>().size(), size_t(32));
        QVERIFY(!third.header["sent_at"].get<std::string>().empty());
        QCOMPARE(third.itemHeader["type"].get<std::string>(), std::string("event"));
        QCOMPARE(third.event["level"].get<std::string>(), std::string("error"));
        QCOMPARE(third.event["logger"].get<std::string>(), std::string("StartupService"));
        QCOMPARE(third.event["release"].get<std::string>(), std::string("vorna-downloader@1.2.3"));
        QCOMPARE(third.event["platform"].get<std::string>(), std::string("native"));
        QVERIFY(!third.event.contains("user"));
        // The event carries the records before it (not itself) and the HTTP request in between.
        QCOMPARE(crumbMessages(third.event), QStringList({"first record", "second record"}));
        const json& crumbs = third.event["breadcrumbs"]["values"];
        QCOMPARE(crumbs.size(), size_t(3));
        QCOMPARE(crumbs[1]["type"].get<std::string>(), std::string("http"));
        QCOMPARE(crumbs[1]["data"]["url"].get<std::string>(), std::string("https://api.store.example/v4/downloader/info"));
        QCOMPARE(crumbs[1]["data"]["status_code"].get<int>(), 200);
        QCOMPARE(crumbs[2]["level"].get<std::string>(), std::string("warning"));
        QCOMPARE(crumbs[2]["category"].get<std::string>(), std::string("DownloadService"));

        QCOMPARE(byMessage.value(QStringLiteral("first record")).event["level"].get<std::string>(), std::string("info"));
        QVERIFY(crumbMessages(byMessage.value(QStringLiteral("first record")).event).isEmpty());
    }

    void secretsAndHomeNeverLeave()
    {
        auto r = reporter(dsn());
        const QString home = QDir::homePath();
        const auto log = vorna::getLogger(QStringLiteral("DownloadService"));
        log->info("Token from vrndl://purch4se/ at {}/Music/Vorna", home);
        log->warn("Transfer failed: https://cdn.example/t.flac?Signature=sig55&Key-Pair-Id=kp1");
        log->error("GET /downloader/info/track?trackToken=trk99 answered 500");
        log->info("last");
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
        QCOMPARE(server_->requests().size(), 4);

        const QByteArray all = allBodies();
        for (const char* secret : {"purch4se", "sig55", "kp1", "trk99"})
            QVERIFY2(!all.contains(secret), secret);
        QVERIFY(!all.contains(home.toUtf8() + "/"));
        const QStringList crumbs = crumbMessages(received().value(QStringLiteral("last")).event);
        QCOMPARE(crumbs, QStringList({"Token from vrndl://[Filtered] at ~/Music/Vorna",
                                      "Transfer failed: https://cdn.example/t.flac?[Filtered]",
                                      "GET /downloader/info/track?trackToken=[Filtered] answered 500"}));
    }

    void recordsFromOtherThreads()
    {
        auto r = reporter(dsn());
        std::unique_ptr<QThread> worker(QThread::create([] {
            vorna::getLogger(QStringLiteral("Unpacker"))->info("unpacked on a worker");
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
        QCOMPARE(received().keys(), QStringList({"unpacked on a worker"}));
    }

    // The client's own trouble is logged once and never becomes an event of its own.
    void failingServiceCausesNoLoop_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("answers 500") << false;
        QTest::newRow("nobody listening") << true;
    }

    void failingServiceCausesNoLoop()
    {
        QFETCH(bool, serverDown);
        QString address = dsn();
        if (serverDown) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://pubkey@127.0.0.1:%1/42").arg(closed.serverPort());
        } else {
            server_->serve("/api/42/envelope/", HttpResponse::text("boom", 500));
        }
        vorna::test::LogCapture capture;
        auto r = reporter(address);
        QSignalSpy finished(r.get(), &CrashReporter::envelopeFinished);
        const auto log = vorna::getLogger(QStringLiteral("DownloadService"));
        for (int i = 0; i < 3; ++i)
            log->warn("record {}", i);
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
        QTest::qWait(300);
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));

        QCOMPARE(finished.size(), 3);
        for (const auto& args : finished)
            QCOMPARE(args.at(0).toInt(), serverDown ? 0 : 500);
        QCOMPARE(server_->requests().size(), serverDown ? 0 : 3);
        // The first failure of a run is a warning, the rest are kept to the tracing levels.
        QCOMPARE(capture.countContaining(QStringLiteral("WARNING CrashReporter - Crash report not delivered")), 1);
        QCOMPARE(capture.countContaining(QStringLiteral("CrashReporter - Crash report not delivered")), 3);
    }

    void tooManyRequestsPauses()
    {
        HttpResponse busy = HttpResponse::text("slow down", 429);
        busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("60")));
        server_->serve("/api/42/envelope/", busy);
        auto r = reporter(dsn());
        const auto log = vorna::getLogger(QStringLiteral("DownloadService"));
        log->info("before the pause");
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
        log->info("during the pause");
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
        QCOMPARE(server_->requests().size(), 1);
        QCOMPARE(r->droppedEvents(), 1);
    }

    void keepsTheLastHundredBreadcrumbs()
    {
        auto r = reporter(dsn(), 200);
        const auto log = vorna::getLogger(QStringLiteral("DownloadService"));
        for (int i = 0; i <= 101; ++i)
            log->info("record {}", i);
        QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(30))));
        const QStringList crumbs = crumbMessages(received().value(QStringLiteral("record 101")).event);
        QCOMPARE(crumbs.size(), 100);
        QCOMPARE(crumbs.first(), QStringLiteral("record 1"));
        QCOMPARE(crumbs.last(), QStringLiteral("record 100"));
    }

    // Logging stops reaching the service once the client is gone.
    void destroyedClientDetaches()
    {
        {
            auto r = reporter(dsn());
            vorna::getLogger(QStringLiteral("DownloadService"))->info("while alive");
            // The client did receive records while it lived; otherwise the silence below would
            // prove nothing.
            QVERIFY(QCoro::waitFor(r->flush(std::chrono::seconds(10))));
            QVERIFY(allBodies().contains("while alive"));
        }
        vorna::getLogger(QStringLiteral("DownloadService"))->info("after destruction");
        vorna::recordHttpBreadcrumb(QStringLiteral("GET"), QUrl(QStringLiteral("https://x.example/")), 200);
        QTest::qWait(300);
        QVERIFY(!allBodies().contains("after destruction"));
    }
};

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "test_crash_reporter.moc"
