/*
 * Drives SplashController against a loopback TestHttpServer standing in for the update host, the
 * store API and the FFmpeg archive. init gives each test a fresh data folder named after it,
 * recording dialogs, no stored exit codes and the running version 1.3.9. Each test awaits one
 * entry point (startupCheck, onInit, checkUpdates or getAppVersion) with QCoro::waitFor. It then
 * checks the dialogs shown, the exit codes handed to the callback, the log records, the requests
 * the server saw and marker files left by the installer script.
 */
#include "SigningKey.h"
#include "StartupFixture.h"

#include "LogCapture.h"
#include "persistence/DatabaseService.h"
#include "startup/SplashController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <qcorotask.h>

using namespace vorna;
using namespace vorna::test;

namespace {

// The feed path is requested relative to updateHost. serveFeed routes it, and init removes the
// route again.
constexpr auto kFeedPath = "/downloader/updates/check/linux/updates.json";

// A port on which nothing listens.
quint16 closedPort()
{
    // Listening without a port lets the system pick a free loopback port. probe is destroyed on
    // return, so nothing listens there when the controller connects.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

}  // namespace

class TestSplash : public QObject {
    Q_OBJECT
    TestHttpServer server;
    // The dialogs are replaced in init, so the calls and updateResult of one test never carry over
    // to the next.
    std::shared_ptr<RecordingDialogs> dialogs;
    // Exit codes passed to the controller's callback, in order. An empty list means the program
    // was never told to end.
    QList<int> exits;
    // One key serves the whole run. Tests that expect verification to pass set its base64 public
    // key as installerPublicKey.
    SigningKey key;

    std::unique_ptr<SplashController> controller()
    {
        // Each call builds a new controller whose exit callback only records the code, so a
        // requested exit never ends the test process.
        return std::make_unique<SplashController>([this](int code) { exits << code; });
    }

    void serveFeed(const QByteArray& version)
    {
        // For example, serveFeed("9.0.0") answers
        // {"version":"9.0.0","installer":"<server>/installer"}, so the installer is also fetched
        // from this server.
        server.serve(kFeedPath, HttpResponse::json("{\"version\":\"" + version + "\",\"installer\":\"" +
                                                   server.url("/installer").toUtf8() + "\"}"));
    }

    // An installer that leaves a marker file behind when it runs.
    QByteArray installerScript() const
    {
        // These bytes are both what is served and what is signed. Running the script creates
        // installer-ran, so the file's existence proves the installer was executed.
        return "#!/bin/sh\ntouch \"" + (testHome() + "/installer-ran").toUtf8() + "\"\n";
    }

private slots:
    void init()
    {
        // Routes served by an earlier test are removed, so each test sees only the routes it sets
        // up itself.
        for (const QByteArray& path : {QByteArray(kFeedPath), QByteArray("/installer"), QByteArray("/installer.sig"),
                                       QByteArray("/ffmpeg.zip")})
            server.unroute(path);
        server.clearRequests();
        // The data folder is named after the current test function and emptied, so stores from
        // other tests never leak in.
        resetServices(server, QString::fromLatin1(QTest::currentTestFunction()));
        dialogs = std::make_shared<RecordingDialogs>();
        setDialogs(dialogs);
        exits.clear();
        // The marker and any installer left at installerPath are removed, so the existence checks
        // reflect only this test.
        QFile::remove(testHome() + "/installer-ran");
        QFile::remove(SplashController::installerPath());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.3.9"));
        // currentVersion starts at 1.0.0 so a test can tell whether checkUpdates replaced it. A
        // successful feed read sets it to the running version; a failure leaves 1.0.0.
        currentVersion = Version{1, 0, 0, {}, {}};
    }
    // The registry is cleared once after all tests have run.
    void cleanupTestCase() { Registry::instance().clear(); }

    // A start-up check that cannot complete tells the user and ends the program with 69.
    void failedStartupCheckExitsWith69()
    {
        Registry::instance().find<DatabaseService>("DatabaseService");
        // The history entry of the downloader store is not valid JSON, which makes the start-up
        // check fail.
        KeyValueStore::open(supportDirectoryPath, "downloader")->write("history", "not json");
        auto splash = controller();
        QSignalSpy finished(splash.get(), &SplashController::finished);
        QCoro::waitFor(splash->startupCheck());
        // Only the connection dialog appears, the exit code is 69, and finished is never emitted,
        // so the home shell is never reached.
        QCOMPARE(dialogs->calls, QStringList({"connection"}));
        QCOMPARE(exits, QList<int>({69}));
        QCOMPARE(finished.count(), 0);
    }

    // The whole sequence: no update, FFmpeg missing and fetched (here: refused), User-Agent set.
    void sequenceEndsAtHome()
    {
        // The feed version equals the running 1.3.9, so no update is offered and the sequence goes
        // on.
        serveFeed("1.3.9");
        // The FFmpeg archive answers 404. The fetch is tried exactly once, and its failure does
        // not stop the sequence.
        server.serve("/ffmpeg.zip", HttpResponse::text("gone", 404));
        LogCapture log;
        auto splash = controller();
        QSignalSpy finished(splash.get(), &SplashController::finished);
        QCoro::waitFor(splash->onInit());
        QCOMPARE(finished.count(), 1);
        QVERIFY(exits.isEmpty());
        QCOMPARE(log.count("FINEST SplashController - FFMpeg not found, downloading..."), 1);
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 1);
        QVERIFY(userAgent);
        // The User-Agent is built from the application version set in init and the platform, e.g.
        // "VornaDownloader/1.3.9 (linux, …)".
        QVERIFY2(userAgent->startsWith("VornaDownloader/1.3.9 (linux, "), qPrintable(*userAgent));
        QVERIFY(userAgent->endsWith(")"));
    }

    void updateOffer_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("offered");
        // An offer is made only for a strictly newer release. Build metadata (+7) is ignored, a
        // pre-release of the running version does not count as newer, and the two-part 1.5 beats
        // 1.4.9.
        QTest::newRow("newer patch") << QByteArray("1.4.0") << "1.3.9" << true;
        QTest::newRow("same") << QByteArray("1.4.0") << "1.4.0" << false;
        QTest::newRow("same with build") << QByteArray("1.4.0") << "1.4.0+7" << false;
        QTest::newRow("pre-release of the running one") << QByteArray("1.4.0-beta") << "1.4.0" << false;
        QTest::newRow("older") << QByteArray("1.2.0") << "1.3.0" << false;
        QTest::newRow("two-part version") << QByteArray("1.5") << "1.4.9" << true;
    }
    void updateOffer()
    {
        QFETCH(QByteArray, feed);
        QFETCH(QString, running);
        QFETCH(bool, offered);
        QCoreApplication::setApplicationVersion(running);
        serveFeed(feed);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QCoro::waitFor(controller()->checkUpdates());

        // The offer is the only dialog that checkUpdates shows on success.
        QCOMPARE(dialogs->calls.size(), offered ? 1 : 0);
        // After a successful read, currentVersion holds the parsed running version whether or not
        // an update was offered.
        QCOMPARE(currentVersion.toString(), Version::parse(running)->toString());
        const HttpRequest request = server.requests().last();
        QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
        // The text after '?' must be a millisecond timestamp taken during the check, so each
        // request has a different target. It is sent together with a no-cache header.
        const qint64 stamp = request.target.mid(request.target.indexOf('?') + 1).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentMSecsSinceEpoch());
    }

    // Every failure ends in one record; none stops the start.
    void updateFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("record");
        // A non-200 answer gives the WARNING record. Bodies that cannot be parsed, lack the
        // installer, or have a non-text or unparsable version each give one SEVERE record.
        QTest::newRow("not found") << 404 << QByteArray("{}") << "WARNING SplashController - Unable to download updates.json.";
        QTest::newRow("malformed") << 200 << QByteArray("{\"version\":") << "SEVERE SplashController";
        QTest::newRow("installer missing") << 200 << QByteArray("{\"version\":\"2.0.0\"}") << "SEVERE SplashController";
        QTest::newRow("version not text") << 200 << QByteArray("{\"version\":2,\"installer\":\"x\"}") << "SEVERE SplashController";
        QTest::newRow("unparsable version") << 200 << QByteArray("{\"version\":\"two\",\"installer\":\"x\"}") << "SEVERE SplashController";
    }
    void updateFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, record);
        server.serve(kFeedPath, HttpResponse::json(body, status));
        LogCapture log;
        QCoro::waitFor(controller()->checkUpdates());
        QCOMPARE(log.countContaining(record), 1);
        QVERIFY(dialogs->calls.isEmpty());
        // Unlike a successful check, a failed one leaves currentVersion at its initial 1.0.0.
        QCOMPARE(currentVersion.toString(), QStringLiteral("1.0.0"));
    }

    void unreachableFeedLogsOneSevereRecord()
    {
        Deployment d = Deployment::current();
        // A refused connection is logged as SEVERE, unlike the WARNING given for a 404 answer.
        d.updateHost = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        Deployment::setCurrent(d);
        LogCapture log;
        QCoro::waitFor(controller()->checkUpdates());
        QCOMPARE(log.countContaining("SEVERE SplashController"), 1);
    }

    // Accepting the offer downloads, verifies, runs the installer and ends the program with 0.
    void signedInstallerRunsAndExits()
    {
        Deployment d = Deployment::current();
        // The configured key matches the signature served below, so verification passes.
        d.installerPublicKey = QString::fromLatin1(key.publicKeyBase64());
        Deployment::setCurrent(d);
        serveFeed("9.0.0");
        server.serve("/installer", HttpResponse::text(installerScript()));
        // The signature is served as the raw 64 bytes.
        server.serve("/installer.sig", HttpResponse::text(key.sign(installerScript())));
        dialogs->acceptUpdate = true;
        QCoro::waitFor(controller()->checkUpdates());
        // The dialog reports success, the script ran, and exit code 0 was requested.
        QCOMPARE(dialogs->updateResult, std::optional<bool>(true));
        QVERIFY(QFile::exists(testHome() + "/installer-ran"));
        QCOMPARE(exits, QList<int>({0}));
    }

    // A forged or unsigned installer is deleted and never started; the offer stays open.
    void untrustedInstallerNeverRuns_data()
    {
        QTest::addColumn<bool>("configureKey");
        QTest::addColumn<bool>("forge");
        QTest::addColumn<bool>("serveSignature");
        // Forged: signed by a new, unconfigured key. No signature: /installer.sig stays unrouted.
        // No key configured: the signature is valid, but installerPublicKey is empty.
        QTest::newRow("forged signature") << true << true << true;
        QTest::newRow("no signature") << true << false << false;
        QTest::newRow("no key configured") << false << false << true;
    }
    void untrustedInstallerNeverRuns()
    {
        QFETCH(bool, configureKey);
        QFETCH(bool, forge);
        QFETCH(bool, serveSignature);
        Deployment d = Deployment::current();
        d.installerPublicKey = configureKey ? QString::fromLatin1(key.publicKeyBase64()) : QString();
        Deployment::setCurrent(d);
        serveFeed("9.0.0");
        server.serve("/installer", HttpResponse::text(installerScript()));
        if (serveSignature)
            server.serve("/installer.sig", HttpResponse::text(forge ? SigningKey().sign(installerScript())
                                                                    : key.sign(installerScript())));
        dialogs->acceptUpdate = true;
        LogCapture log;
        QCoro::waitFor(controller()->checkUpdates());
        QCOMPARE(dialogs->updateResult, std::optional<bool>(false));
        QVERIFY(!QFile::exists(testHome() + "/installer-ran"));
        // The downloaded file is deleted, not only left unexecuted.
        QVERIFY(!QFile::exists(SplashController::installerPath()));
        QVERIFY(exits.isEmpty());
        // The offer fails with updateResult false and no exit code, and exactly one SEVERE
        // rejection record is written.
        QCOMPARE(log.countContaining("SEVERE SplashController - Update package rejected"), 1);
    }

    // The feed must answer in full within the update check's time-out; a host that accepts the
    // connection and then says nothing (or trickles) ends the check with its usual WARNING.
    void slowFeedEndsTheCheck_data()
    {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("never answers") << false;
        QTest::newRow("answers too slowly") << true;
    }
    void slowFeedEndsTheCheck()
    {
        QFETCH(bool, trickle);
        // Port 1 is never contacted, because the check must end before the installer URL is used.
        HttpResponse slow = HttpResponse::json("{\"version\":\"9.0.0\",\"installer\":\"http://127.0.0.1:1/i\"}");
        if (trickle) {
            // The body alone is 54 bytes, so at 1 byte per 50 ms it would need about 2.7 s to
            // arrive. The connection stays active, and only an overall deadline can end it.
            slow.bytesPerTick = 1;
            slow.tickMs = 50;  // alive all the time, complete after seconds
        } else {
            // A delay of 600,000 ms is ten minutes of silence after the connection is accepted.
            slow.delayMs = 600000;
        }
        server.serve(kFeedPath, slow);
        Deployment d = Deployment::current();
        d.updateCheckTimeoutMs = 400;
        Deployment::setCurrent(d);
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(controller()->checkUpdates());
        // The 400 ms time-out plus a margin must stay under 1.9 s, far below the time either
        // answer would take to complete.
        QVERIFY2(clock.elapsed() < 1900, QByteArray::number(clock.elapsed()));
        QCOMPARE(log.count("WARNING SplashController - Unable to download updates.json."), 1);
        // A time-out is treated like an unreachable feed file (WARNING), not like a malformed one
        // (SEVERE).
        QCOMPARE(log.countContaining("SEVERE SplashController"), 0);
        QVERIFY(dialogs->calls.isEmpty());
    }

    // The installer and its signature are transfers: a server that stops sending fails the
    // update after the inactivity limit, and the offer stays open.
    void stalledInstallerDownloadFails_data()
    {
        QTest::addColumn<QByteArray>("stalledPath");
        QTest::newRow("installer") << QByteArray("/installer");
        QTest::newRow("signature") << QByteArray("/installer.sig");
    }
    void stalledInstallerDownloadFails()
    {
        QFETCH(QByteArray, stalledPath);
        Deployment d = Deployment::current();
        d.installerPublicKey = QString::fromLatin1(key.publicKeyBase64());
        // The transfer ends after 300 ms without any bytes arriving.
        d.transferInactivityTimeoutMs = 300;
        Deployment::setCurrent(d);
        serveFeed("9.0.0");
        server.serve("/installer", HttpResponse::text(installerScript()));
        server.serve("/installer.sig", HttpResponse::text(key.sign(installerScript())));
        HttpResponse stalled = HttpResponse::text(stalledPath == "/installer" ? installerScript() : key.sign(installerScript()));
        // Only stalledPath is replaced by a copy that stops partway (stallAfter = 10); the other
        // path keeps its full answer.
        stalled.stallAfter = 10;
        server.serve(stalledPath, stalled);
        dialogs->acceptUpdate = true;
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(controller()->checkUpdates());
        // The transfer must fail on inactivity, well before the 10 s bound.
        QVERIFY2(clock.elapsed() < 10000, QByteArray::number(clock.elapsed()));
        QCOMPARE(dialogs->updateResult, std::optional<bool>(false));
        QVERIFY(!QFile::exists(testHome() + "/installer-ran"));
        QVERIFY(exits.isEmpty());
        // This prefix matches one SEVERE record whether the installer or the signature stalled.
        QCOMPARE(log.countContaining("SEVERE SplashController - Update"), 1);
    }

    // Once the installer has run the program ends with 0 at once: no FFmpeg provisioning, no
    // hand-over to the home shell.
    void updateEndsTheStartAtOnce()
    {
        Deployment d = Deployment::current();
        d.installerPublicKey = QString::fromLatin1(key.publicKeyBase64());
        Deployment::setCurrent(d);
        serveFeed("9.0.0");
        server.serve("/installer", HttpResponse::text(installerScript()));
        server.serve("/installer.sig", HttpResponse::text(key.sign(installerScript())));
        server.serve("/ffmpeg.zip", HttpResponse::text("gone", 404));
        dialogs->acceptUpdate = true;
        auto splash = controller();
        QSignalSpy finished(splash.get(), &SplashController::finished);
        QCoro::waitFor(splash->onInit());
        QVERIFY(QFile::exists(testHome() + "/installer-ran"));
        QCOMPARE(exits, QList<int>({0}));
        QCOMPARE(finished.count(), 0);
        // No FFmpeg request and no User-Agent show that onInit stopped right after the installer
        // ran.
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 0);
        QVERIFY(!userAgent);
    }

    // The installer is kept where only we can write, and what runs is the file whose signature
    // was checked, even when another file is put under its name in between.
    void installerSwappedAfterTheCheckNeverRuns()
    {
        Deployment d = Deployment::current();
        d.installerPublicKey = QString::fromLatin1(key.publicKeyBase64());
        Deployment::setCurrent(d);
        serveFeed("9.0.0");
        server.serve("/installer", HttpResponse::text(installerScript()));
        server.serve("/installer.sig", HttpResponse::text(key.sign(installerScript())));
        dialogs->acceptUpdate = true;
        const QString swappedMarker = testHome() + "/swapped-ran";
        QFile::remove(swappedMarker);
        auto splash = controller();
        int swaps = 0;
        // The hook runs once, between the signature check and the start, with the installer's
        // path. It replaces that file with an executable script that touches swappedMarker.
        splash->setBeforeInstallerStartForTests([&](const QString& path) {
            ++swaps;
            QFile::remove(path);
            writeFile(path, "#!/bin/sh\ntouch \"" + swappedMarker.toUtf8() + "\"\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        QCoro::waitFor(splash->checkUpdates());
        QCOMPARE(swaps, 1);
        // The swapped script never ran but the signed one did, so the controller starts the
        // verified file, not whatever sits at the path afterwards.
        QVERIFY(!QFile::exists(swappedMarker));
        QVERIFY(QFile::exists(testHome() + "/installer-ran"));
        QCOMPARE(exits, QList<int>({0}));

        const QString folder = QFileInfo(SplashController::installerPath()).absolutePath();
        // The installer is kept in the support folder's tmp folder, which grants no permission to
        // the group or to others.
        QCOMPARE(folder, supportDirectoryPath + "/tmp");
        QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
    }

    void appVersionFallsBackToOneZeroZero()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("not-a-version"));
        LogCapture log;
        // An application version that cannot be parsed yields 1.0.0 and writes one SEVERE record.
        QCOMPARE(controller()->getAppVersion().toString(), QStringLiteral("1.0.0"));
        QCOMPARE(log.countContaining("SEVERE SplashController - Error getting app version: "), 1);
    }
};

QTEST_GUILESS_MAIN(TestSplash)
#include "test_splash.moc"
