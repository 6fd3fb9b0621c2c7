/*
 * Tests the start-up service against a local HTTP server and a service registry that init rebuilds
 * for every test. init clears the server's request log, serves an empty JSON list for the purchase
 * route, calls resetServices and installs recording dialogs. Each test looks up the start-up
 * service so its dependencies get built, seeds the history or settings store, and runs
 * startupCheck to completion with QCoro::waitFor. It then checks the download service's queue,
 * files on disk, log records and the requests the server saw. The registry is cleared once after
 * the last test.
 */
#include "StartupFixture.h"

#include "FileAccess.h"
#include "LogCapture.h"

#include "download/DownloadService.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "startup/StartupServiceImpl.h"

#include <QtTest>

#include <qcorotask.h>

using namespace vorna;
using namespace vorna::test;

namespace {
// QCoro::waitFor never returns from a task that throws, so the error is caught inside.
QCoro::Task<bool> checkThrows(StartupService* startup)
{
    // Only the awaited check is inside the try: any std::exception it raises becomes true and a
    // normal finish becomes false, so the task waited on never throws itself.
    try {
        co_await startup->startupCheck();
    } catch (const std::exception&) {
        co_return true;
    }
    co_return false;
}
}  // namespace

// The server is a member, so its routes and request log outlive a single test; that is why init
// clears the requests and serves the route again each time.
class TestStartupService : public QObject {
    Q_OBJECT
    TestHttpServer server;

    // Fetch services from the registry by name, for the assertions made after the start-up service
    // has been looked up.
    DatabaseService* database() { return Registry::instance().find<DatabaseService>("DatabaseService"); }
    DownloadService* downloads() { return Registry::instance().find<DownloadService>("DownloadService"); }

private slots:
    void init()
    {
        server.clearRequests();
        // An empty JSON array answers any token import, so a test that sets a pending token gets a
        // successful, empty purchase list.
        server.serve("/v4/downloader/info", HttpResponse::json("[]"));
        resetServices(server, QString::fromLatin1(QTest::currentTestFunction()));
        setDialogs(std::make_shared<RecordingDialogs>());
    }
    // Runs once after the last test, so no built service outlives the run.
    void cleanupTestCase() { Registry::instance().clear(); }

    // The services are built in dependency order by the first lookup of the start-up service.
    void firstLookupBuildsServicesInOrder()
    {
        // The returned pointer is not needed; only the building of the dependency chain matters
        // here.
        Registry::instance().find<StartupService>("StartupService");
        // Every dependency comes before the service that needs it, and the start-up service is
        // last.
        QCOMPARE(Registry::instance().buildOrder(),
                 QStringList({"AnalitycsService", "DatabaseService", "AudioConvertService", "DownloadService",
                              "StartupService"}));
        QVERIFY(!Registry::instance().isBuilt("TagManagerService"));
        // With no saved settings the download service runs 2 downloads at once.
        QCOMPARE(downloads()->concurrentDownloads(), 2);
        // Two lookups return the same pointer, so the service is built only once.
        QCOMPARE(downloads(), downloads());

        // The next start uses the saved number (not the default of 2, which proves nothing).
        Settings* settings = QCoro::waitFor(database()->getSettings());
        QVERIFY(settings);
        settings->simultaneousDownload = 4;
        // The edited settings go straight into the "downloader" store under "settings" as JSON
        // text, bypassing the database service, so only a new start reads them.
        KeyValueStore::open(supportDirectoryPath, "downloader")->write("settings", settings->toJson().toStdString());
        // Clearing the registry and closing every store before the bindings are registered again
        // makes the next lookup rebuild all services and read the store afresh, as a new launch
        // would.
        Registry::instance().clear();
        KeyValueStore::closeAll();
        ServicesBindings::dependencies();
        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        QVERIFY(QCoro::waitFor(startup->startupCheck()));
        // The count is read after the check has run and returned true; 4 shows that the saved
        // value, not the default, was used.
        QCOMPARE(downloads()->concurrentDownloads(), 4);
    }

    // A restart brings the queue back: partial files directly in an album's download folder go,
    // those in sub-folders stay, interrupted tracks start over, finished ones stay finished.
    void restoresQueueAndCleansPartialFiles()
    {
        const QString folder = testHome() + "/restore/original";
        // Of these three files only this one, a .partial directly in the album folder, should be
        // removed; keep.flac lacks the ending and deep.partial lies in a sub-folder.
        writeFile(folder + "/1-Track 1.flac.partial", "x");
        writeFile(folder + "/keep.flac", "x");
        writeFile(folder + "/sub/deep.partial", "x");

        AlbumPtr interrupted = makeAlbum("A1", 2);
        interrupted->downloadFolder = folder;
        interrupted->currentState = ProductState::inprogress;
        interrupted->tracks[0]->currentState = ProductState::downloading;
        interrupted->tracks[1]->currentState = ProductState::finished;
        AlbumPtr untouched = makeAlbum("A2", 1);  // never started: no download folder
        // An error state on a track is expected to survive the restart unchanged, as checked on
        // queue[1].
        untouched->tracks[0]->currentState = ProductState::error;

        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        // The history is saved after the lookup but before the check, so the check reads these two
        // albums.
        QCoro::waitFor(database()->saveHistory({interrupted, untouched}));
        QVERIFY(QCoro::waitFor(startup->startupCheck()));

        QVERIFY(!QFile::exists(folder + "/1-Track 1.flac.partial"));
        QVERIFY(QFile::exists(folder + "/keep.flac"));
        QVERIFY(QFile::exists(folder + "/sub/deep.partial"));

        const QList<AlbumPtr>& queue = downloads()->queueList();
        QCOMPARE(queue.size(), 2);
        // The queue keeps the history's order: the interrupted album first.
        QCOMPARE(queue[0]->id, interrupted->id);
        // The album that was in progress and its downloading track both go back to idle, while the
        // finished track keeps its state.
        QCOMPARE(queue[0]->currentState, ProductState::idle);
        QCOMPARE(queue[0]->tracks[0]->currentState, ProductState::idle);
        QCOMPARE(queue[0]->tracks[1]->currentState, ProductState::finished);
        QCOMPARE(queue[1]->tracks[0]->currentState, ProductState::error);
        // Both queued albums count as pending, including the one whose only track is in error.
        QCOMPARE(downloads()->pendingCount(), 2);
    }

    // A folder that cannot be listed leaves its partial files, says so in one SEVERE record, and
    // the check goes on with the next album.
    void unlistableFolderIsReported()
    {
        const QString locked = testHome() + "/locked/original";
        const QString open = testHome() + "/open/original";
        writeFile(locked + "/1-a.flac.partial", "x");
        writeFile(open + "/1-b.flac.partial", "x");
        AlbumPtr first = makeAlbum("L1", 1);
        first->downloadFolder = locked;
        AlbumPtr second = makeAlbum("L2", 1);
        second->downloadFolder = open;
        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        QCoro::waitFor(database()->saveHistory({first, second}));

        // With read permission gone the folder cannot be listed, while writing and entering it
        // stay allowed.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner | QFileDevice::ExeOwner));  // no read
        LogCapture log;
        bool ok = false;
        {
            HonourFilePermissions permissions;
            // The check runs inside this guard's scope, and the test stops at once unless the
            // guard reports itself active.
            QVERIFY(permissions.active());
            ok = QCoro::waitFor(startup->startupCheck());
        }
        // Read permission comes back before any assertion, because a failing QVERIFY returns at
        // once and would leave the folder locked.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(ok);
        // Exactly one SEVERE record for the locked folder, and the open folder's partial file is
        // still removed.
        QCOMPARE(log.countContaining("SEVERE StartupService - Remove partial file error"), 1);
        QVERIFY(QFile::exists(locked + "/1-a.flac.partial"));
        QVERIFY(!QFile::exists(open + "/1-b.flac.partial"));
        // Both albums still reach the queue, so a listing failure does not drop its album.
        QCOMPARE(downloads()->queueList().size(), 2);
    }

    // The token given at start travels through the settings' "lastToken" and is imported once.
    void pendingTokenIsImportedExactlyOnce()
    {
        pendingToken = QStringLiteral("tok-1");
        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        QVERIFY(QCoro::waitFor(startup->startupCheck()));
        // The token goes to the purchase route in a single request, as token[]=tok-1.
        QCOMPARE(server.requestCount("/v4/downloader/info"), 1);
        QCOMPARE(server.requests().last().target, QByteArray("/v4/downloader/info?token[]=tok-1"));
        // After the import both the in-memory pending token and the settings' lastToken are empty,
        // so a later start will not send the token again.
        QVERIFY(!pendingToken);
        QVERIFY(!database()->settings()->lastToken);

        KeyValueStore::closeAll();
        // The file holds a JSON object whose "settings" value is itself JSON text, hence the two
        // parses; lastToken must be null there too.
        const auto stored = nlohmann::ordered_json::parse(readFile(supportDirectoryPath + "/downloader.gs").toStdString());
        const auto settings = nlohmann::ordered_json::parse(stored.at("settings").get<std::string>());
        QVERIFY(settings.at("lastToken").is_null());
    }

    void noTokenNoImport()
    {
        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        QVERIFY(QCoro::waitFor(startup->startupCheck()));
        // With no pending token, the check makes no import request.
        QCOMPARE(server.requestCount("/v4/downloader/info"), 0);
    }

    // An unreadable history fails the check instead of starting with a silently empty queue.
    void unreadableHistoryFails()
    {
        database();  // opens the store
        // "albums" holds a number instead of a list, so the history cannot be read.
        KeyValueStore::open(supportDirectoryPath, "downloader")->write("history", "{\"albums\": 5}");
        StartupService* startup = Registry::instance().find<StartupService>("StartupService");
        QVERIFY(QCoro::waitFor(checkThrows(startup)));
        // After the failed check the queue stays empty.
        QVERIFY(downloads()->queueList().isEmpty());
    }
};

// Runs the tests with a core application only, without a window system.
QTEST_GUILESS_MAIN(TestStartupService)
#include "test_startup_service.moc"
