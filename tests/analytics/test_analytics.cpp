/*
 * Exercises the analytics service and its Mixpanel client against a loopback HTTP server that
 * records every request. init starts a fresh server, points the current deployment at its /track
 * route with a test token, and fixes both version sources. cleanup clears the registry, closes the
 * key-value stores and deletes the server, so each test builds the service anew through
 * startAnalytics. The tests check the content and key order of sent events, that nothing is sent
 * without a token, and that each failed send gives one warning and no retry. They also check that
 * deleting a client ends its pending event, and that download steps are logged, not sent.
 */
#include "analytics/AnalitycsServiceImpl.h"
#include "analytics/MixpanelClient.h"

#include "core/Deployment.h"
#include "core/Globals.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "platform/PlatformQt.h"

#include "LogCapture.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrlQuery>
#include <QtTest>

#include <qcorotask.h>

using namespace vorna;
using test::HttpRequest;
using test::HttpResponse;
using Json = nlohmann::ordered_json;

namespace {

// Each failed send is expected to log this warning exactly once. The tests count lines that
// contain it.
const QString kNotSent = QStringLiteral("WARNING AnalitycsService - Analytics not sent");

// Returns the keys in stored order. With ordered_json this is the order in which they appeared in
// the request body, which the key-order checks compare.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

}  // namespace

class TestAnalytics : public QObject {
    Q_OBJECT

    test::TestHttpServer* server_ = nullptr;
    AnalitycsServiceImpl* analytics_ = nullptr;
    // This is the answer the client takes as a successful send. init resets it before each test.
    QByteArray answer_ = "{\"status\":1,\"error\":null}";

    // Starts from the default deployment and replaces only the token and the endpoint. Tests that
    // change them do so before startAnalytics.
    void useDeployment(const QString& token, const QString& endpoint)
    {
        Deployment d = Deployment::defaults();
        d.analyticsToken = token;
        d.analyticsEndpoint = endpoint;
        Deployment::setCurrent(d);
    }

    AnalitycsServiceImpl* startAnalytics()
    {
        // lazyPut registers a factory, and find builds the service on the first lookup. A service
        // that is not ready within 5 s only logs a warning, so the test goes on and fails on its
        // own checks.
        Registry::instance().lazyPut("AnalitycsService", [] { return new AnalitycsServiceImpl; });
        auto* service = Registry::instance().find<AnalitycsServiceImpl>("AnalitycsService");
        if (!QTest::qWaitFor([&] { return service->isReady(); }, 5000))
            qWarning("analytics did not start");
        return service;
    }

    // The one event of a request, after checking what every request carries.
    Json eventOf(const HttpRequest& request)
    {
        // The checks run in a lambda because QCOMPARE returns from its enclosing function on
        // failure, and eventOf returns a value. A failure still marks the test as failed, but the
        // body is parsed anyway.
        [&] {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QByteArray("/track"));
            const QUrlQuery query(QUrl::fromEncoded(request.target).query());
            QCOMPARE(query.queryItemValue("ip"), QStringLiteral("0"));
            QCOMPARE(query.queryItemValue("verbose"), QStringLiteral("1"));
        }();
        const Json body = Json::parse(request.body.constBegin(), request.body.constEnd());
        // A body that is not a one-element array gives a null Json, which then fails the caller's
        // comparisons.
        if (!body.is_array() || body.size() != 1)
            return Json();
        return body[0];
    }

    void checkClientProperties(const Json& properties)
    {
        QCOMPARE(properties["token"], Json("test-token"));
        QCOMPARE(properties["distinct_id"], Json("Unknown"));
        // time is in milliseconds since the epoch and must be within a minute of now. A value in
        // seconds would be far outside that window.
        const qint64 sent = properties["time"].get<qint64>();
        QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - sent) < 60000);
    }

private slots:
    void init()
    {
        server_ = new test::TestHttpServer;
        answer_ = "{\"status\":1,\"error\":null}";
        server_->route("/track", [this](const HttpRequest&) { return HttpResponse::json(answer_); });
        useDeployment("test-token", server_->url("/track"));
        // The two versions feed different events. The program version gives the appVersion of
        // download events ("1.0.0+", with no build part). The application version gives the
        // appVersion of settings events ("3.2.1").
        currentVersion = Version{1, 0, 0, {}, {}};
        QCoreApplication::setApplicationVersion("3.2.1");
    }

    void cleanup()
    {
        Registry::instance().clear();
        KeyValueStore::closeAll();
        delete server_;
        server_ = nullptr;
    }

    // Every save of the settings is one event, with the saved values in this order.
    void settingsSavesAreEvents()
    {
        supportDirectoryPath = test::testHome() + "/settings-events";
        QDir(supportDirectoryPath).removeRecursively();
        Json file = Json::object();
        // The settings are stored as JSON text inside the downloader.gs object. Stored names
        // differ from sent ones: thememode goes out as displayMode and defaultAudioFormat as
        // defaultFormat, and settingsVersion is not sent.
        file["settings"] =
            "{\"settingsVersion\":1,\"openWithOS\":true,\"thememode\":\"ThemeMode.dark\",\"language\":\"nl\","
            "\"defaultAudioFormat\":\"MP3\",\"storageLocation\":\"/music\",\"simultaneousDownload\":3,"
            "\"coverDownload\":false,\"goodiesDownload\":true}";
        test::writeFile(supportDirectoryPath + "/downloader.gs", QByteArray::fromStdString(file.dump()));

        startAnalytics();
        Registry::instance().lazyPut("DatabaseService", [] { return new DatabaseServiceImpl; });
        auto* db = Registry::instance().find<DatabaseServiceImpl>("DatabaseService");
        QCoro::waitFor(db->getSettings());
        // This short wait gives any send caused by the load a chance to arrive before the count of
        // zero is checked.
        QTest::qWait(50);
        QCOMPARE(server_->requestCount("/track"), 0);  // a plain load reports nothing

        test::LogCapture logs;
        // Three saves with simultaneousDownload set to 1, 2 and 3 must give three events, each
        // carrying its own value.
        for (int i = 1; i <= 3; ++i) {
            db->settings()->simultaneousDownload = i;
            QCoro::waitFor(db->saveSettings());
        }
        QTRY_COMPARE_WITH_TIMEOUT(server_->requestCount("/track"), 3, 10000);
        QList<int> seen;
        for (const HttpRequest& request : server_->requests()) {
            const Json event = eventOf(request);
            QCOMPARE(event["event"], Json("DownloaderApp Settings"));
            const Json& p = event["properties"];
            const std::vector<std::string> order = {"openWithOS", "appOS", "appOSVersion", "appVersion", "displayMode",
                                                    "language", "defaultFormat", "storageLocation",
                                                    "simultaneousDownload", "coverDownload", "goodiesDownload",
                                                    "token", "time", "distinct_id"};
            QCOMPARE(keysOf(p), order);
            QCOMPARE(p["openWithOS"], Json(true));
            QCOMPARE(p["appOS"], Json(osName().toStdString()));
            QCOMPARE(p["appOSVersion"], Json(osVersionText().toStdString()));
            QCOMPARE(p["appVersion"], Json("3.2.1"));
            QCOMPARE(p["displayMode"], Json("ThemeMode.dark"));
            QCOMPARE(p["language"], Json("nl"));
            QCOMPARE(p["defaultFormat"], Json("MP3"));
            QCOMPARE(p["storageLocation"], Json("/music"));
            QCOMPARE(p["coverDownload"], Json(false));
            QCOMPARE(p["goodiesDownload"], Json(true));
            checkClientProperties(p);
            seen << p["simultaneousDownload"].get<int>();
        }
        std::sort(seen.begin(), seen.end());  // sends may overlap and arrive in any order
        QCOMPARE(seen, QList<int>({1, 2, 3}));
        QCOMPARE(logs.countContaining("Analytics not sent"), 0);
    }

    void downloadEvent()
    {
        startAnalytics();
        analytics_ = Registry::instance().find<AnalitycsServiceImpl>("AnalitycsService");
        analytics_->trackDownload("TRACK", "FLAC", "24Bit - 96kHz");
        // The version changes between the two calls, so the second event shows that the version is
        // read for each event. Major 2, minor 5, patch 1 and build 77 give "2.5.1+77", without the
        // beta part.
        currentVersion = Version{2, 5, 1, {"beta"}, "77"};
        analytics_->trackDownload("ALBUM", "MP3", "16Bit - 44.1kHz");
        QTRY_COMPARE_WITH_TIMEOUT(server_->requestCount("/track"), 2, 10000);

        // Events are keyed by itemType because the two requests may arrive in either order.
        QMap<std::string, Json> byType;
        for (const HttpRequest& request : server_->requests()) {
            const Json event = eventOf(request);
            QCOMPARE(event["event"], Json("Downloaded Content"));
            const std::vector<std::string> order = {"userCountry", "itemType", "itemFormat", "itemQuality",
                                                    "source", "appVersion", "token", "time", "distinct_id"};
            QCOMPARE(keysOf(event["properties"]), order);
            checkClientProperties(event["properties"]);
            byType[event["properties"]["itemType"].get<std::string>()] = event["properties"];
        }
        const Json track = byType["TRACK"];
        QCOMPARE(track["userCountry"], Json("N/A"));  // LC_ALL=C names no country
        QCOMPARE(track["itemFormat"], Json("FLAC"));
        QCOMPARE(track["itemQuality"], Json("24Bit - 96kHz"));
        QCOMPARE(track["source"], Json("Desktop"));
        QCOMPARE(track["appVersion"], Json("1.0.0+"));
        QCOMPARE(byType["ALBUM"]["appVersion"], Json("2.5.1+77"));
        QCOMPARE(byType["ALBUM"]["itemFormat"], Json("MP3"));
    }

    // Run as test_analytics_country with a device locale that has one.
    void downloadEventFromACountry()
    {
        const QString expected = qEnvironmentVariable("VORNA_EXPECT_COUNTRY");
        // Skipped unless VORNA_EXPECT_COUNTRY names the country that the device locale should
        // give.
        if (expected.isEmpty())
            QSKIP("runs as test_analytics_country");
        startAnalytics()->trackDownload("ALBUM", "WAV", "16Bit - 44.1kHz");
        QTRY_COMPARE_WITH_TIMEOUT(server_->requestCount("/track"), 1, 10000);
        QCOMPARE(eventOf(server_->requests().first())["properties"]["userCountry"], Json(expected.toStdString()));
    }

    void noTokenSendsNothing()
    {
        // An empty token must stop the service before any connection opens and before anything is
        // logged under its name.
        useDeployment(QString(), server_->url("/track"));
        test::LogCapture logs;
        AnalitycsServiceImpl* service = startAnalytics();
        service->trackDownload("TRACK", "FLAC", "24Bit - 96kHz");
        service->trackSettings(false, "ThemeMode.light", "en", "FLAC", "/x", 2, true, true);
        // A send would have reached the loopback server within this time.
        QTest::qWait(300);
        QCOMPARE(server_->requestCount("/track"), 0);
        QCOMPARE(server_->connectionCount(), 0);
        QVERIFY(logs.lines().filter("AnalitycsService").isEmpty());
    }

    void failuresAreOneWarningEach_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error") << 500 << QByteArray("oops") << false << "HTTP 500";
        QTest::newRow("not found") << 404 << QByteArray("{\"status\":1}") << false << "HTTP 404";
        QTest::newRow("rejected") << 200 << QByteArray("{\"status\":0,\"error\":\"token, missing or empty\"}") << false
                                  << "token, missing or empty";
        QTest::newRow("not the verbose answer") << 200 << QByteArray("1") << false << "unexpected answer";
        // status and body are unused in this row. The empty reason lets the check below accept any
        // message after the MixpanelError prefix.
        QTest::newRow("no connection") << 0 << QByteArray() << true << "";
    }
    void failuresAreOneWarningEach()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, refused);
        QFETCH(QString, reason);
        if (refused) {
            // A port that was just free and is closed again: the connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            useDeployment("test-token", QStringLiteral("http://127.0.0.1:%1/track").arg(port));
        } else {
            server_->route("/track", [=](const HttpRequest&) { return HttpResponse::json(body, status); });
        }
        test::LogCapture logs;
        AnalitycsServiceImpl* service = startAnalytics();
        service->trackDownload("TRACK", "FLAC", "24Bit - 96kHz");
        service->trackSettings(false, "ThemeMode.light", "en", "FLAC", "/x", 2, true, true);
        // Two events must give two warnings. The extra 100 ms then shows that no third warning
        // follows.
        QTRY_COMPARE_WITH_TIMEOUT(logs.countContaining(kNotSent), 2, 10000);
        QTest::qWait(100);
        QCOMPARE(logs.countContaining(kNotSent), 2);
        for (const QString& line : logs.lines().filter(kNotSent))
            QVERIFY2(line.contains("### MixpanelError: " + reason), qPrintable(line));
        // A refused connection reaches no server, so the request count is only checked for the
        // other rows.
        if (!refused)
            QCOMPARE(server_->requestCount("/track"), 2);  // no retry
    }

    // A client that goes (at the end of the program) while an event is under way ends that event
    // quietly; its coroutine must not wait for an answer that can no longer come.
    void eventUnderWayEndsWithTheClient()
    {
        HttpResponse slow = HttpResponse::json(answer_);
        // The 60 s delay keeps the answer away for the whole test, so the event is still under way
        // when the client is deleted.
        slow.delayMs = 60000;
        server_->serve("/track", slow);
        QStringList errors;
        auto* client = new MixpanelClient("test-token", QUrl(server_->url("/track")),
                                          [&](const QString& error) { errors << error; });
        QCoro::Task<bool> sent = client->track("Downloaded Content", MixpanelClient::Json::object());
        QTRY_COMPARE_WITH_TIMEOUT(server_->requestCount("/track"), 1, 10000);
        QVERIFY(!sent.isReady());
        // Deleting the client must finish the task at once, with the result false and without
        // calling the error callback.
        delete client;
        QVERIFY(sent.isReady());
        QCOMPARE(QCoro::waitFor(sent), false);
        QCOMPARE(errors, QStringList());
    }

    void downloadStepRecords_data()
    {
        QTest::addColumn<QString>("isrc");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("line");
        QTest::newRow("with isrc") << "FRZ031400123" << "FLAC"
                                   << "FINER DownloadService - Download step: Converting, stepStatus: Done, itemFormat: "
                                      "FLAC,itemQuality: 24Bit - 96kHz, itemID: 4711, itemISRC: FRZ031400123";
        // With an empty isrc and format, their labels are kept with nothing after them, and the
        // rest of the line is unchanged.
        QTest::newRow("without isrc or format") << "" << ""
                                                << "FINER DownloadService - Download step: Converting, stepStatus: Done, "
                                                   "itemFormat: ,itemQuality: 24Bit - 96kHz, itemID: 4711, itemISRC: ";
    }
    void downloadStepRecords()
    {
        QFETCH(QString, isrc);
        QFETCH(QString, format);
        QFETCH(QString, line);
        AnalitycsServiceImpl* service = startAnalytics();
        // The capture starts after start-up, so only the lines of the step itself are compared,
        // and there must be exactly one.
        test::LogCapture logs;
        service->trackDownloadStep(format, "24Bit - 96kHz", "4711", isrc, "Converting", "Done");
        QCOMPARE(logs.lines(), QStringList{line});
        // This wait gives a wrongly sent event time to reach the server before the count of zero
        // is checked.
        QTest::qWait(100);
        QCOMPARE(server_->requestCount("/track"), 0);  // a record, not an event
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "test_analytics.moc"
