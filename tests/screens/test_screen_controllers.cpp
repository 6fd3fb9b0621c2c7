// The home, awaiting and downloads controllers with the real services, downloads served from
// loopback.

#include "DownloadFixture.h"
#include "RecordingAnalytics.h"

#include "core/FolderPicker.h"
#include "core/Toasts.h"
#include "model/GoodieModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "platform/Platform.h"
#include "ui/awaiting/AwaitingController.h"
#include "ui/downloads/DownloadsController.h"
#include "ui/home/HomeController.h"
#include "ui/home/TaskbarProgress.h"
#include "ui/lists/AlbumListModel.h"
#include "ui/lists/GoodieListModel.h"
#include "ui/lists/TrackListModel.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QtTest>

using namespace vorna;
using vorna::test::DownloadEnv;
using vorna::test::HttpResponse;
using vorna::ui::AlbumListModel;
using vorna::ui::AwaitingController;
using vorna::ui::DownloadsController;
using vorna::ui::HomeController;
using vorna::ui::TaskbarProgress;
using List = DownloadQueue::List;

namespace {

// Each toast is kept as one "title|text" string, so a test can compare the whole list at once, for
// example QStringList{"Info|3 products added"}.
class RecordingToasts : public Toasts {
public:
    // Toasts in the order they were shown; init replaces this fake for every test, so the list
    // starts empty in each.
    QStringList shown;
    void show(const QString& title, const QString& text) override { shown << title + QLatin1Char('|') + text; }
};

// Stands in for the folder dialog: pickFolder returns whatever answer holds and records the folder
// it was opened on.
class AnsweringPicker : public FolderPicker {
public:
    // An empty optional plays a cancelled dialog; tests that leave it unset get that cancel.
    std::optional<QString> answer;
    QStringList asked;  // the folders the picker was opened on
    // The body has no co_await, so the task finishes as soon as it is run and waitFor returns
    // without waiting on any event.
    QCoro::Task<std::optional<QString>> pickFolder(const QString& startFolder) override
    {
        asked << startFolder;
        co_return answer;
    }
};

// Waiting albums, as the purchase import leaves them.
void await(DownloadEnv& env, const QList<AlbumPtr>& albums)
{
    // Appends straight to the awaiting list of the queue, skipping the store import.
    env.service->queue()->append(List::awaiting, albums);
    // The count is refreshed only after the append, so whatever reads the awaiting count sees the
    // new albums.
    env.service->refreshListCount();
}

// Counts the GET requests the loopback server received for one exact path; 0 means that file was
// never fetched.
int gets(const vorna::test::TestHttpServer& server, const QByteArray& path)
{
    int n = 0;
    // The comparison is a bool, so each matching request adds 1 and every other request adds 0.
    for (const auto& r : server.requests())
        n += r.method == "GET" && r.path == path;
    return n;
}

// Track files served slowly, so that the album stays active for a while.
void serveSlowly(DownloadEnv& env, const QString& albumId, int tracks)
{
    // Track numbers start at 1, matching paths of the form /files/<albumId>-<n>.flac.
    for (int n = 1; n <= tracks; ++n) {
        HttpResponse slow = HttpResponse::file(vorna::test::flacFixture());
        slow.bytesPerTick = 128;  // 1.3 KB/s: seconds a track, well past the button's one-second guard even on a busy machine
        // 128 bytes every 100 ms gives ten ticks a second, about 1280 bytes per second.
        slow.tickMs = 100;
        env.server.serve(QStringLiteral("/files/%1-%2.flac").arg(albumId).arg(n).toUtf8(), slow);
    }
}

}  // namespace

// Drives the home, awaiting and downloads controllers and the taskbar progress against a
// DownloadEnv fixture. Each test builds its own fixture, and the toasts and folder picker are
// swapped for recording fakes around every test.
class TestScreenControllers : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test: fresh fakes mean answers and recorded toasts never carry over from
    // the previous test, and the global setters make the controllers reach these fakes.
    void init()
    {
        toasts_ = std::make_shared<RecordingToasts>();
        picker_ = std::make_shared<AnsweringPicker>();
        setToasts(toasts_);
        setFolderPicker(picker_);
    }
    // Runs after each test so that no later code reaches this test's fakes through the global
    // hooks.
    void cleanup()
    {
        setToasts(nullptr);
        setFolderPicker(nullptr);
    }

    // ---- home

    void menuChanged_data()
    {
        // from is the menu entry selected before the spies attach; clicked is the entry pressed
        // while they listen.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("index");
        // Empty pushed or replaced means that signal must not fire at all.
        QTest::addColumn<QString>("pushed");
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("titleKey");
        // Pressing the entry already selected moves nothing: no index change and no route signal.
        QTest::addRow("queue again") << 0 << 0 << 0 << "" << "" << "home_dl_queue_title";
        QTest::addRow("to settings") << 0 << 1 << 1 << "/settings" << "" << "settings_title";
        QTest::addRow("settings again") << 1 << 1 << 1 << "" << "" << "settings_title";
        // Leaving settings for the queue replaces the inner route with /downloads rather than
        // pushing it.
        QTest::addRow("back to queue") << 1 << 0 << 0 << "" << "/downloads" << "home_dl_queue_title";
    }
    // Checks the index, title key and route signals that follow one click on the home menu.
    void menuChanged()
    {
        QFETCH(int, from);
        QFETCH(int, clicked);
        QFETCH(int, index);
        QFETCH(QString, pushed);
        QFETCH(QString, replaced);
        QFETCH(QString, titleKey);
        DownloadEnv env(QStringLiteral("home-menu"));
        HomeController home;
        // Reaching the starting entry happens before the spies exist, so only the signals of the
        // click below are counted.
        home.menuChanged(from);
        QSignalSpy push(&home, &HomeController::pushInnerRoute);
        QSignalSpy replace(&home, &HomeController::replaceInnerRoute);
        QSignalSpy indexChanged(&home, &HomeController::menuIndexChanged);
        home.menuChanged(clicked);
        QCOMPARE(home.menuIndex(), index);
        QCOMPARE(home.titleKey(), titleKey);
        // The index signal fires only when the index actually moves.
        QCOMPARE(indexChanged.count(), from == clicked ? 0 : 1);
        QCOMPARE(push.count(), pushed.isEmpty() ? 0 : 1);
        QCOMPARE(replace.count(), replaced.isEmpty() ? 0 : 1);
        if (!pushed.isEmpty())
            QCOMPARE(push.at(0).at(0).toString(), pushed);
        if (!replaced.isEmpty())
            QCOMPARE(replace.at(0).at(0).toString(), replaced);
    }

    // An import that ends selects the queue entry in the menu without emitting any route signal.
    // The inner route stays on settings and the overlay shows.
    void importSelectsTheQueueWithoutNavigating()
    {
        DownloadEnv env(QStringLiteral("home-import"));
        HomeController home;
        QCOMPARE(home.awaitingCount(), 0);
        QVERIFY(!home.showOverlay());
        home.menuChanged(1);
        QSignalSpy push(&home, &HomeController::pushInnerRoute);
        QSignalSpy replace(&home, &HomeController::replaceInnerRoute);
        // Registered before the albums arrive, so it catches exactly the change those albums
        // cause.
        QSignalSpy counted(&home, &HomeController::awaitingCountChanged);

        await(env, {env.makeAlbum(QStringLiteral("I1"), QStringLiteral("One"), 1, 1),
                    env.makeAlbum(QStringLiteral("I2"), QStringLiteral("Two"), 1, 2),
                    env.makeAlbum(QStringLiteral("I3"), QStringLiteral("Three"), 1, 3)});
        // Emitted by hand with the three albums already waiting, so no import runs here.
        emit env.service->importFinished(3);
        QCOMPARE(home.menuIndex(), 0);
        QCOMPARE(home.titleKey(), QStringLiteral("home_dl_queue_title"));
        // The selection moved to the queue entry, but the page shown stays on settings.
        QCOMPARE(home.innerRoute(), HomeController::settingsRoute);
        QCOMPARE(push.count(), 0);
        QCOMPARE(replace.count(), 0);
        QCOMPARE(home.awaitingCount(), 3);
        QVERIFY(home.showOverlay());
        // A single change signal for three albums.
        QCOMPARE(counted.count(), 1);
        // The queue entry is already selected: clicking it changes nothing.
        home.menuChanged(0);
        // Because the index is already 0, pressing the queue entry does not replace the route back
        // to /downloads.
        QCOMPARE(replace.count(), 0);
    }

    // A real import through the store on loopback: one that ends, even with nothing added,
    // selects the queue entry; one that fails shows its error and leaves the menu alone.
    void importOutcomeAndMenu_data()
    {
        // body and status make up the reply of the loopback store; dialogs lists the dialogs the
        // failure path is expected to open.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("menuIndex");
        QTest::addColumn<QStringList>("dialogs");
        // A server error and a reply that is not a list both end in the "downloading" dialog and
        // leave the menu on settings (index 1).
        QTest::newRow("store refuses") << QByteArray("{}") << 500 << 1 << QStringList{"downloading"};
        QTest::newRow("not a list") << QByteArray("{}") << 200 << 1 << QStringList{"downloading"};
        // An empty list is a finished import with nothing added: no dialog, and the queue entry
        // (index 0) is selected.
        QTest::newRow("nothing matched") << QByteArray("[]") << 200 << 0 << QStringList{};
    }
    // Runs a real product import against the loopback reply and checks dialogs, menu index,
    // awaiting count and that no route signal fired.
    void importOutcomeAndMenu()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, menuIndex);
        QFETCH(QStringList, dialogs);
        DownloadEnv env(QStringLiteral("home-import-outcome"));
        env.server.serve("/v4/downloader/info", HttpResponse::json(body, status));
        HomeController home;
        home.menuChanged(1);
        QSignalSpy push(&home, &HomeController::pushInnerRoute);
        QSignalSpy replace(&home, &HomeController::replaceInnerRoute);

        // waitFor runs the import coroutine to its end, so every check below sees the final state.
        QCoro::waitFor(env.service->updateOrderProducts(QStringLiteral("tok")));

        QCOMPARE(env.dialogs->calls, dialogs);
        QCOMPARE(home.menuIndex(), menuIndex);
        // No row adds albums, so the awaiting count stays 0 in all three.
        QCOMPARE(home.awaitingCount(), 0);
        QCOMPARE(push.count() + replace.count(), 0);
    }

    // ---- awaiting

    void formatPicker()
    {
        // Each entry is a map; headings are disabled and carry a headingKey, while selectable
        // formats are enabled and carry a name.
        const QVariantList entries = AwaitingController::formatEntries();
        QStringList shown;
        for (const QVariant& e : entries) {
            const QVariantMap m = e.toMap();
            // Headings are written as '#' plus their key, so one list captures both the order and
            // which entries can be chosen.
            shown << (m.value(QStringLiteral("enabled")).toBool() ? m.value(QStringLiteral("name")).toString()
                                                                   : QLatin1Char('#') + m.value(QStringLiteral("headingKey")).toString());
        }
        QCOMPARE(shown, (QStringList{"#format_lossless", "FLAC", "ALAC", "AIFF", "WAV", "#format_lossy", "WMA", "MP3", "AAC"}));
    }

    // On a first launch, one album's choice applies to every waiting album and becomes the
    // default. On a later launch it changes only that album and leaves the default FLAC.
    void firstLaunch_data()
    {
        QTest::addColumn<bool>("firstLaunch");
        // Index i is the expected format of albums[i], the album with sort value i + 1.
        QTest::addColumn<QStringList>("formats");   // of the three albums afterwards
        QTest::addColumn<QString>("defaultFormat");
        QTest::addRow("first choice applies to all") << true << QStringList{"MP3", "MP3", "MP3"} << "MP3";
        QTest::addRow("later choice applies to one") << false << QStringList{"FLAC", "MP3", "FLAC"} << "FLAC";
    }
    // Applies a format change to the middle album and checks albums, tracks, model rows and stored
    // settings.
    void firstLaunch()
    {
        QFETCH(bool, firstLaunch);
        QFETCH(QStringList, formats);
        QFETCH(QString, defaultFormat);
        DownloadEnv env(QStringLiteral("awaiting-first"));
        // Both settings are fixed before the controller is built, so it reads them on
        // construction.
        env.settings->isFirstLaunch = firstLaunch;
        env.settings->defaultAudioFormat = QStringLiteral("FLAC");
        QList<AlbumPtr> albums;
        for (int i = 0; i < 3; ++i)
            albums << env.makeAlbum(QStringLiteral("F%1").arg(i), QStringLiteral("Album %1").arg(i), 2, i + 1);
        await(env, albums);
        AwaitingController awaiting;
        // Fatal mode aborts the test as soon as the album model breaks an item-model rule during
        // the changes below.
        QAbstractItemModelTester tester(awaiting.albums(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(awaiting.isFirstLaunch(), firstLaunch);
        // The queue cannot be added to until a format has been chosen on a first launch.
        QCOMPARE(awaiting.canAddToQueue(), !firstLaunch);
        QSignalSpy reset(awaiting.albums(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(awaiting.albums(), &QAbstractItemModel::dataChanged);

        // albums[1] is the middle album, so the rows of albums[0] and albums[2] show whether the
        // choice spread.
        QCoro::waitFor(awaiting.updateAlbumFormatTask(albums[1]->id, QStringLiteral("MP3")));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(albums[i]->format.value_or(QString()), formats[i]);
            for (const TrackPtr& t : albums[i]->tracks)
                QCOMPARE(t->selectedFormat.value_or(QString()), formats[i]);
            // The model row at index i follows albums[i], so the value the view reads matches the
            // album object.
            QCOMPARE(awaiting.albums()->data(awaiting.albums()->index(i), AlbumListModel::FormatRole).toString(), formats[i]);
        }
        QCOMPARE(env.settings->defaultAudioFormat.value_or(QString()), defaultFormat);
        // Both rows end with the first-launch flag cleared, whatever it was before.
        QCOMPARE(env.settings->isFirstLaunch.value_or(false), false);
        QVERIFY(!awaiting.isFirstLaunch());
        QVERIFY(awaiting.canAddToQueue());
        // Rows are updated in place with dataChanged, never by a model reset; a first launch
        // touches at least all three rows.
        QCOMPARE(reset.count(), 0);
        QVERIFY(changed.count() >= (firstLaunch ? 3 : 1));
        // The choice was stored: a settings record read afresh carries it.
        if (firstLaunch) {
            // A settings record fetched again from the database shows the default was written, not
            // only held in memory.
            Settings* reread = QCoro::waitFor(env.db->getSettings());
            QCOMPARE(reread->defaultAudioFormat.value_or(QString()), QStringLiteral("MP3"));
        }
    }

    // Removing a goodie, tracks and CDs from waiting albums: an album leaves the awaiting list
    // only once its last track or CD is gone.
    void removeRules()
    {
        DownloadEnv env(QStringLiteral("awaiting-remove"));
        // Two tracks and, below, one goodie with id 3 that is later removed by its id as text.
        AlbumPtr flat = env.makeAlbum(QStringLiteral("R1"), QStringLiteral("Flat"), 2, 1);
        auto goodie = std::make_shared<GoodieModel>();
        goodie->id = 3;
        goodie->name = QStringLiteral("booklet.pdf");
        flat->goodies << goodie;
        // Four tracks across two CDs: the third and fourth (indices 2 and 3) move to disc 2, so
        // disc 1 keeps the first two.
        AlbumPtr boxed = env.makeAlbum(QStringLiteral("R2"), QStringLiteral("Boxed"), 4, 2);
        boxed->cdCount = 2;
        boxed->tracks[2]->trackDisc = 2;
        boxed->tracks[3]->trackDisc = 2;
        await(env, {flat, boxed});
        AwaitingController awaiting;
        AlbumListModel* model = awaiting.albums();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Row 0 is the flat album; its track list gets its own model tester.
        vorna::ui::TrackListModel* flatTracks = model->tracks(0);
        QAbstractItemModelTester trackTester(flatTracks, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // No removal below may reset the album model; it must remove rows instead.
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);

        // The last goodie goes; the album stays.
        awaiting.removeGoodie(flat->id, QStringLiteral("3"));
        // The goodie list is emptied while the album stays in the awaiting count.
        QVERIFY(flat->goodies.isEmpty());
        QCOMPARE(model->goodies(0)->rowCount(), 0);
        QCOMPARE(env.service->awaitingCount(), 2);

        // One track of two: a row less in its list, the album stays.
        QCoro::waitFor(awaiting.removeTrackTask(flat->id, flat->tracks[0]->trackId));
        // Removing the first track shifts the other one to index 0, which is why the next call
        // again removes tracks[0].
        QCOMPARE(flatTracks->rowCount(), 1);
        QCOMPARE(env.service->awaitingCount(), 2);
        // The last track: the album goes.
        QCoro::waitFor(awaiting.removeTrackTask(flat->id, flat->tracks[0]->trackId));
        QCOMPARE(env.service->awaitingCount(), 1);
        QCOMPARE(model->rowCount(), 1);

        // A CD of two: the album stays with the other; the last CD takes the album with it.
        QCoro::waitFor(awaiting.removeCdTask(boxed->id, 1));
        // Disc 1 and its two tracks are gone; the two disc-2 tracks remain.
        QCOMPARE(boxed->tracks.size(), 2);
        QCOMPARE(env.service->awaitingCount(), 1);
        QCoro::waitFor(awaiting.removeCdTask(boxed->id, 2));
        QCOMPARE(env.service->awaitingCount(), 0);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(reset.count(), 0);
        // The album that lost its last CD is marked finished.
        QCOMPARE(boxed->currentState, ProductState::finished);
    }

    // A storage folder whose parent does not exist: adding fails with the "folder" dialog, nothing
    // moves, no toast is shown, no step is counted and nothing is created on disk.
    void addToQueueWithAFolderThatCannotBeCreated()
    {
        DownloadEnv env(QStringLiteral("awaiting-folder"));
        env.settings->isFirstLaunch = false;
        // The parent no-such-parent is never created, so the Music folder below it cannot be made.
        env.settings->storageLocation = env.dir + QStringLiteral("/no-such-parent/Music");
        await(env, {env.makeAlbum(QStringLiteral("W1"), QStringLiteral("One"), 1, 1),
                    env.makeAlbum(QStringLiteral("W2"), QStringLiteral("Two"), 1, 2)});
        AwaitingController awaiting;
        QCOMPARE(awaiting.destinationFolder(), *env.settings->storageLocation);
        QVERIFY(!QCoro::waitFor(awaiting.addToQueueTask()));
        QCOMPARE(env.dialogs->calls, QStringList{QStringLiteral("folder")});
        QCOMPARE(env.service->awaitingCount(), 2);
        QVERIFY(env.service->queueList().isEmpty());
        QVERIFY(toasts_->shown.isEmpty());
        // The analytics step for adding to the queue was never recorded.
        QCOMPARE(env.stepCount(QStringLiteral("Add2Queue"), QStringLiteral("Ready")), 0);
        // The failed attempt leaves no partly created folder behind.
        QVERIFY(!QFileInfo::exists(*env.settings->storageLocation));
    }

    void addToQueue_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addRow("into an idle queue") << false;
        QTest::addRow("into a running queue") << true;
    }
    // Picks a folder, adds three waiting albums to the queue and checks order, folders, toast,
    // analytics and whether the queue starts them.
    void addToQueue()
    {
        QFETCH(bool, running);
        DownloadEnv env(QStringLiteral("awaiting-queue"));
        env.settings->isFirstLaunch = false;
        if (running) {
            // With the running row, a slowly served album is downloading before the new albums
            // arrive, so the queue is already active.
            AlbumPtr busy = env.makeAlbum(QStringLiteral("BUSY"), QStringLiteral("Busy"), 1, 9);
            serveSlowly(env, QStringLiteral("BUSY"), 1);  // after makeAlbum, which serves its tracks at full speed
            env.enqueue({busy});
            QCoro::waitFor(env.service->downloadProducts());
            // Polls until a transfer is really active, since downloadProducts returning does not
            // by itself show that.
            QTRY_VERIFY(env.service->activeCount() > 0);
        }
        QList<AlbumPtr> albums = {env.makeAlbum(QStringLiteral("Q1"), QStringLiteral("One"), 2, 1),
                                  env.makeAlbum(QStringLiteral("Q2"), QStringLiteral("Two"), 1, 2),
                                  env.makeAlbum(QStringLiteral("Q3"), QStringLiteral("Three"), 1, 3)};
        await(env, albums);
        const QString folder = env.dir + QStringLiteral("/Chosen");
        QDir().mkpath(folder);
        // The picker hands back the folder created just above.
        picker_->answer = folder;
        AwaitingController awaiting;
        // The picked folder becomes the controller's destination only.
        QCoro::waitFor(awaiting.selectDownloadFolderTask());
        QCOMPARE(awaiting.destinationFolder(), folder);
        // The stored storage location stays the fixture's base, so the choice holds for this
        // controller alone.
        QCOMPARE(env.settings->storageLocation.value_or(QString()), env.base);

        QVERIFY(QCoro::waitFor(awaiting.addToQueueTask()));
        QCOMPARE(env.service->awaitingCount(), 0);
        const QList<AlbumPtr> queue = env.service->queueList();
        // The new albums sit at the end of the queue in their awaiting order, after the busy album
        // when there is one.
        QCOMPARE(queue.mid(queue.size() - 3), albums);
        for (const AlbumPtr& a : albums)
            QCOMPARE(a->baseFolder.value_or(QString()), folder);
        QCOMPARE(toasts_->shown, QStringList{QStringLiteral("Info|3 products added")});
        QCOMPARE(env.stepCount(QStringLiteral("Add2Queue"), QStringLiteral("Ready")), 4);
        // Waits up to 120 s for downloads to calm down before the checks below.
        QVERIFY(env.settle(120000));
        // A running queue takes the new albums at once; an idle one leaves them to the user.
        QCOMPARE(gets(env.server, "/files/Q1-1.flac") > 0, running);
        QCOMPARE(albums[0]->currentState, running ? ProductState::finished : ProductState::idle);
    }

    // Two presses in a row queue once and say so once.
    void addToQueuePressedTwice()
    {
        // Two presses in quick succession are allowed only one add between them.
        DownloadEnv env(QStringLiteral("awaiting-twice"));
        env.settings->isFirstLaunch = false;
        await(env, {env.makeAlbum(QStringLiteral("T1"), QStringLiteral("One"), 1, 1),
                    env.makeAlbum(QStringLiteral("T2"), QStringLiteral("Two"), 1, 2)});
        AwaitingController awaiting;
        // addToQueue starts the add without waiting, so the second press arrives while the first
        // is still busy.
        awaiting.addToQueue();
        awaiting.addToQueue();
        // The queue holds both albums once, not four entries.
        QTRY_COMPARE(env.service->queueList().size(), 2);
        QTRY_VERIFY(!awaiting.busy());
        QCOMPARE(toasts_->shown, QStringList{QStringLiteral("Info|2 products added")});
        QCOMPARE(env.stepCount(QStringLiteral("Add2Queue"), QStringLiteral("Ready")), 2);
        // Nothing waits any more: a press now does nothing at all.
        QVERIFY(!QCoro::waitFor(awaiting.addToQueueTask()));
        QCOMPARE(toasts_->shown.size(), 1);
    }

    void selectDownloadFolder_data()
    {
        // currentExists decides whether the stored location points at a real folder or at a path
        // that was never made.
        QTest::addColumn<bool>("currentExists");
        QTest::addColumn<QString>("answer");   // "" cancel, "ok" a writable folder, "bad" one that cannot be made
        QTest::addColumn<QString>("expected"); // "current", "downloads" or "answer"
        QTest::addColumn<bool>("dialog");
        // With a cancel, the current folder stays, unless it no longer exists; then the platform's
        // downloads folder is used.
        QTest::addRow("cancelled") << true << "" << "current" << false;
        QTest::addRow("cancelled, folder gone") << false << "" << "downloads" << false;
        QTest::addRow("writable") << true << "ok" << "answer" << false;
        // A folder that cannot be created opens the "folder" dialog and keeps the current
        // destination.
        QTest::addRow("cannot be created") << true << "bad" << "current" << true;
    }
    // Checks the destination chosen after one pass through the folder picker, and that the stored
    // location is never changed.
    void selectDownloadFolder()
    {
        QFETCH(bool, currentExists);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(bool, dialog);
        DownloadEnv env(QStringLiteral("awaiting-pick"));
        // The "gone" path is never created, which models a stored folder that has since
        // disappeared.
        const QString current = currentExists ? env.base : env.dir + QStringLiteral("/gone");
        env.settings->storageLocation = current;
        const QString ok = env.dir + QStringLiteral("/Picked");
        const QString bad = env.dir + QStringLiteral("/missing/Picked");
        if (answer == QLatin1String("ok"))
            picker_->answer = ok;
        else if (answer == QLatin1String("bad"))
            picker_->answer = bad;
        AwaitingController awaiting;
        QCoro::waitFor(awaiting.selectDownloadFolderTask());
        // The platform's downloads folder is the fallback when the current folder is gone.
        const QString downloads = QString::fromStdString(platform::current().downloadsDir());
        const QString want = expected == QLatin1String("current") ? current
                           : expected == QLatin1String("downloads") ? downloads
                           : ok;
        QCOMPARE(awaiting.destinationFolder(), want);
        // Every row opens the picker exactly once.
        QCOMPARE(picker_->asked.size(), 1);
        QCOMPARE(env.dialogs->calls.contains(QStringLiteral("folder")), dialog);
        // Whatever was picked, the stored location keeps its earlier value.
        QCOMPARE(env.settings->storageLocation.value_or(QString()), current);
    }

    // ---- downloads

    void mainButton()
    {
        // Start, pause and resume through one main button, whose label key and icon follow the
        // download state.
        DownloadEnv env(QStringLiteral("downloads-button"));
        // Two tracks, both served slowly below, so the album stays active long enough to press the
        // button again.
        AlbumPtr album = env.makeAlbum(QStringLiteral("D1"), QStringLiteral("Slow"), 2);
        serveSlowly(env, QStringLiteral("D1"), 2);  // after makeAlbum, which serves its tracks at full speed
        env.enqueue({album});
        DownloadsController downloads;
        QAbstractItemModelTester tester(downloads.albums(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_start_download"));
        QCOMPARE(downloads.mainButtonIcon(), QStringLiteral("play"));

        // Start; a second press within the second is ignored (it would pause).
        downloads.pressDownloadButton();
        // The controller turns busy at once after a press; that is the guard that swallows the
        // next press.
        QVERIFY(downloads.busy());
        QTRY_VERIFY(downloads.activeCount() > 0);
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_pause_download"));
        QCOMPARE(downloads.mainButtonIcon(), QStringLiteral("pause"));
        // Pressed while still busy, so the download keeps running and is not paused.
        downloads.pressDownloadButton();
        QVERIFY(!env.service->isPaused());

        // Once the guard is over, the press pauses.
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.busy(), 2000);
        // Pressed after the guard has ended: this press pauses.
        downloads.pressDownloadButton();
        QVERIFY(env.service->isPaused());
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_resume_download"));
        QCOMPARE(downloads.mainButtonIcon(), QStringLiteral("play"));

        // And resumes.
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.busy(), 2000);
        // Pressed again after the next guard: downloads resume and then run to the end.
        downloads.pressDownloadButton();
        QVERIFY(!env.service->isPaused());
        QVERIFY(env.settle(120000));
        QCOMPARE(album->currentState, ProductState::finished);
        // With everything finished, the button goes back to its start label, and finished content
        // can be removed.
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_start_download"));
        QVERIFY(downloads.canRemoveFinished());
    }

    // The main button stays enabled on an empty queue; a press there starts nothing, asks the
    // store for nothing and leaves the downloads neither paused nor active.
    void emptyQueuePressDoesNothing()
    {
        // The button guard runs even on an empty queue, yet no status signal fires and no request
        // reaches the server.
        DownloadEnv env(QStringLiteral("downloads-empty-press"));
        DownloadsController downloads;
        QVERIFY(downloads.isEmpty());
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_start_download"));
        QSignalSpy status(&downloads, &DownloadsController::statusChanged);
        downloads.pressDownloadButton();
        // The guard starts even though nothing is started, and it ends within two seconds.
        QVERIFY(downloads.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!downloads.busy(), 2000);
        QCOMPARE(status.count(), 0);
        QVERIFY(!env.service->isPaused());
        QCOMPARE(downloads.activeCount(), 0);
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_start_download"));
        // Not one request of any kind was sent to the loopback server.
        QVERIFY(env.server.requests().isEmpty());
    }

    // Pausing before anything runs still shows the resume label; a press clears the pause and
    // brings back the start label.
    void pausedWithNothingActiveReadsResume()
    {
        DownloadEnv env(QStringLiteral("downloads-paused"));
        env.enqueue({env.makeAlbum(QStringLiteral("P1"), QStringLiteral("Idle"), 1)});
        DownloadsController downloads;
        downloads.pauseDownload();
        QCOMPARE(downloads.activeCount(), 0);
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_resume_download"));
        downloads.pressDownloadButton();
        QVERIFY(!env.service->isPaused());
        QCOMPARE(downloads.mainButtonKey(), QStringLiteral("btn_start_download"));
    }

    // Changing the number of simultaneous downloads on the page reaches the service but not the
    // stored settings, so a new controller reads the stored 3 again.
    void simultaneousDownloadsNotStored()
    {
        DownloadEnv env(QStringLiteral("downloads-limit"));
        env.settings->simultaneousDownload = 3;
        DownloadsController downloads;
        QCOMPARE(downloads.concurrentDownloads(), 3);
        downloads.updateSimultaneousDownloads(5);
        QCOMPARE(downloads.concurrentDownloads(), 5);
        QCOMPARE(env.service->concurrentDownloads(), 5);
        // The settings record still holds 3.
        QCOMPARE(env.settings->simultaneousDownload.value_or(0), 3);
        // Back on the page: the stored value again.
        DownloadsController again;
        QCOMPARE(again.concurrentDownloads(), 3);
    }

    // Removing finished content keeps only unfinished albums; clearing the queue happens only
    // after the dialog is confirmed.
    void clearAndEmpty()
    {
        DownloadEnv env(QStringLiteral("downloads-clear"));
        AlbumPtr done = env.makeAlbum(QStringLiteral("C1"), QStringLiteral("Done"), 1, 1);
        done->currentState = ProductState::finished;
        AlbumPtr waiting = env.makeAlbum(QStringLiteral("C2"), QStringLiteral("Waiting"), 1, 2);
        env.enqueue({done, waiting});
        DownloadsController downloads;
        QAbstractItemModelTester tester(downloads.albums(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QVERIFY(downloads.canRemoveFinished());
        downloads.removeFinishedContent();
        QTRY_COMPARE(downloads.albums()->rowCount(), 1);
        // The one remaining row is the album that was not finished.
        QCOMPARE(downloads.albums()->albumAt(0), waiting);

        // Not confirmed: nothing happens.
        QCoro::waitFor(downloads.requestClearQueueTask());
        // confirmClear is set to true only below, so this first request is declined by the dialog
        // fake.
        QCOMPARE(env.dialogs->calls, QStringList{QStringLiteral("clear")});
        QCOMPARE(downloads.albums()->rowCount(), 1);
        QSignalSpy emptied(&downloads, &DownloadsController::isEmptyChanged);
        env.dialogs->confirmClear = true;
        QCoro::waitFor(downloads.requestClearQueueTask());
        QVERIFY(downloads.isEmpty());
        // The empty state changes once, when the clear is confirmed.
        QCOMPARE(emptied.count(), 1);
    }

    // Expanding an album updates its model row and is written to the stored history for the next
    // start.
    void expansionIsStored()
    {
        DownloadEnv env(QStringLiteral("downloads-expand"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("E1"), QStringLiteral("Open me"), 1);
        env.enqueue({album});
        DownloadsController downloads;
        QSignalSpy changed(downloads.albums(), &QAbstractItemModel::dataChanged);
        downloads.setExpanded(album->id, true);
        QVERIFY(album->isExpanded);
        // A single dataChanged for the one row that changed.
        QCOMPARE(changed.count(), 1);
        // The stored history carries the flag, for the next start.
        QTRY_VERIFY(!env.db->getHistory().isEmpty() && env.db->getHistory().at(0)->isExpanded);
        downloads.setExpanded(album->id, false);
        QTRY_VERIFY(!env.db->getHistory().at(0)->isExpanded);
    }

    // ---- taskbar

    // Through a real run of two albums: the bar appears once downloads run, only ever moves
    // forward (a finished album keeps counting as done), shows a pause, and goes when all is done.
    void taskbarFollowsTheRun()
    {
        // The first album is slow, so the bar can be seen during the run; the second is served at
        // full speed.
        DownloadEnv env(QStringLiteral("taskbar-run"));
        AlbumPtr first = env.makeAlbum(QStringLiteral("T1"), QStringLiteral("First"), 2, 1);
        AlbumPtr second = env.makeAlbum(QStringLiteral("T2"), QStringLiteral("Second"), 2, 2);
        serveSlowly(env, first->id, 2);  // time to see the run before it ends
        env.enqueue({first, second});
        // A limit of 5 exceeds the four tracks of the two albums, so every transfer can run at
        // once.
        env.service->updateConcurrentDl(5);  // every transfer at once
        // update() returns a fresh State each call, so each check below reads the bar as it is at
        // that moment.
        TaskbarProgress taskbar(env.service, nullptr);
        QCOMPARE(taskbar.update().visible, false);  // queued, not started

        QCoro::waitFor(env.service->downloadProducts());
        QTRY_VERIFY(taskbar.update().visible);
        QCOMPARE(taskbar.update().count, 2);

        // The pause comes right after the run starts, so the paused bar can be checked before
        // anything finishes.
        env.service->pauseAllDownloads();
        TaskbarProgress::State paused = taskbar.update();
        QVERIFY(paused.visible);
        QVERIFY(paused.paused);

        // Sampled at every report of the service rather than on a clock: on a fast machine the
        // whole run fits between two ticks of any clock a test could poll with.
        double last = 0;
        // between records that the bar showed a value strictly inside (0, 1) at least once.
        bool between = false;
        bool oneDone = false;
        QStringList faults;
        // Each sample checks that progress never falls by more than 1e-9 and that a finished album
        // still counts as done.
        const auto sample = [&] {
            const TaskbarProgress::State state = taskbar.update();
            if (!state.visible)
                return;
            if (state.progress < last - 1e-9)
                faults << QStringLiteral("%1 after %2").arg(state.progress).arg(last);
            last = state.progress;
            between |= state.progress > 0 && state.progress < 1;
            // One album ends before the other and still counts: one left, the bar at least halfway.
            if ((first->currentState == ProductState::finished) != (second->currentState == ProductState::finished)) {
                // With one of two albums done, one is left and the bar must show at least 0.5.
                if (state.count != 1 || state.progress < 0.5)
                    faults << QStringLiteral("one album done: %1 left, bar at %2").arg(state.count).arg(state.progress);
                oneDone = true;
            }
        };
        // The connections are tied to this local object, declared after the state the lambda
        // captures by reference. It is destroyed first, so the lambda cannot run once that state
        // is gone.
        QObject context;
        connect(env.service, &DownloadService::trackProgress, &context, sample);
        connect(env.service, &DownloadService::albumChanged, &context, sample);
        connect(env.service, &DownloadService::countsChanged, &context, sample);
        // Sampling is connected before resuming, so no report of the run is missed.
        env.service->resumeAllDownloads();
        QTRY_VERIFY_WITH_TIMEOUT(first->currentState == ProductState::finished
                                     && second->currentState == ProductState::finished, 120000);
        // Every fault seen while sampling is reported together in one message.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QVERIFY(between);
        QVERIFY(oneDone);
        QVERIFY(env.settle(60000));
        QCOMPARE(first->currentState, ProductState::finished);
        // Once everything has finished and settled, the bar is hidden and counts nothing.
        const TaskbarProgress::State done = taskbar.update();
        QCOMPARE(done.visible, false);
        QCOMPARE(done.count, 0);
    }

private:
    // Kept as members so that each test and its helper functions reach the same fakes that init
    // installed.
    std::shared_ptr<RecordingToasts> toasts_;
    std::shared_ptr<AnsweringPicker> picker_;
};

// Creates the application object and runs every private slot as a test, with init before each one
// and cleanup after it.
QTEST_MAIN(TestScreenControllers)
#include "test_screen_controllers.moc"
