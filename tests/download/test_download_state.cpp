// Album states, counters and the queue commands, on albums built in memory.

#include "DownloadFixture.h"

#include "download/DownloadManager.h"
#include "download/HistoryWriter.h"
#include "model/GoodieModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"

#include "TestSupport.h"
#include "TestTime.h"

#include <QtTest>

using namespace vorna;
using vorna::test::DownloadEnv;

// Exercises DownloadService's album-state rules, counters and queue commands on albums built by
// the DownloadEnv fixture. The metatype declaration lets QList<ProductState> serve as a column in
// data-driven tables. Tests set track and goodie states by hand and call the service's state,
// refresh, save, reset, sort, remove and goodie methods. They check album fields, counters, saved
// history rows, the download manager's job queue and files on disk. setStates is the shared helper
// that shapes an album's tracks and goodies for each case.
Q_DECLARE_METATYPE(QList<vorna::ProductState>)

namespace {

using PS = ProductState;

void setStates(const AlbumPtr& album, const QList<PS>& tracks, const QList<PS>& goodies)
{
    // Keeps the first N tracks, one per state given; the album must already have at least that
    // many.
    album->tracks = album->tracks.mid(0, tracks.size());
    for (int i = 0; i < tracks.size(); ++i) {
        album->tracks[i]->currentState = tracks[i];
        // Each track weighs 100 and each goodie 7, so a refreshed album's size shows which items
        // were counted.
        album->tracks[i]->size = QStringLiteral("100");
    }
    album->goodies.clear();
    for (PS s : goodies) {
        auto g = std::make_shared<GoodieModel>();
        // Goodie ids run 1, 2, … in the order given.
        g->id = album->goodies.size() + 1;
        g->currentState = s;
        g->size = QStringLiteral("7");
        album->goodies.append(g);
    }
}

}  // namespace

class TestDownloadState : public QObject {
    Q_OBJECT
private slots:
    void albumStateRules_data()
    {
        // Rows: any failed track fails the album, and a failed goodie does too only with goodies
        // on. An album is pending only when every counted item is pending; a canceled track keeps
        // it from finishing, and a downloading goodie does not.
        QTest::addColumn<QList<PS>>("tracks");
        QTest::addColumn<QList<PS>>("goodies");
        QTest::addColumn<bool>("goodiesOn");
        QTest::addColumn<PS>("expected");

        QTest::newRow("failed goodie, goodies on") << QList<PS>{PS::finished} << QList<PS>{PS::error} << true << PS::error;
        QTest::newRow("failed goodie, goodies off") << QList<PS>{PS::finished} << QList<PS>{PS::error} << false << PS::finished;
        QTest::newRow("failed track") << QList<PS>{PS::finished, PS::error} << QList<PS>{} << true << PS::error;
        QTest::newRow("all pending") << QList<PS>{PS::pending, PS::pending} << QList<PS>{PS::pending} << true << PS::pending;
        QTest::newRow("goodie not pending holds pending back")
            << QList<PS>{PS::pending} << QList<PS>{PS::idle} << true << PS::inprogress;
        QTest::newRow("goodie ignored when off") << QList<PS>{PS::pending} << QList<PS>{PS::idle} << false << PS::pending;
        QTest::newRow("some running") << QList<PS>{PS::finished, PS::converting} << QList<PS>{} << true << PS::inprogress;
        QTest::newRow("canceled track is not finished") << QList<PS>{PS::finished, PS::canceled} << QList<PS>{} << true
                                                        << PS::inprogress;
        QTest::newRow("goodie downloading does not hold back")
            << QList<PS>{PS::finished, PS::finished} << QList<PS>{PS::downloading} << true << PS::finished;
    }

    void albumStateRules()
    {
        QFETCH(QList<PS>, tracks);
        QFETCH(QList<PS>, goodies);
        QFETCH(bool, goodiesOn);
        QFETCH(PS, expected);

        DownloadEnv env(QStringLiteral("state"));
        env.settings->goodiesDownload = goodiesOn;
        AlbumPtr album = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Album"), 2);
        setStates(album, tracks, goodies);
        // An original folder holding one file, so the test can see whether working out the state
        // removes it.
        album->downloadFolder = env.base + QStringLiteral("/x/original");
        QDir().mkpath(*album->downloadFolder);
        vorna::test::writeFile(*album->downloadFolder + QStringLiteral("/1-Track 1.flac"), "raw");

        // Working out the state also deletes the original folder when the album is finished.
        QCOMPARE(env.service->_getAlbumState(*album), expected);
        // Only a finished album gives up its originals.
        QCOMPARE(QFileInfo::exists(*album->downloadFolder), expected != PS::finished);
    }

    void finishedAlbumKeepsOriginalsACopyStillUses()
    {
        DownloadEnv env(QStringLiteral("copies"));
        AlbumPtr first = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Album"), 1, 1000);
        AlbumPtr second = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Album"), 1, 2000);
        const QString original = env.base + QStringLiteral("/The Band/Album/original");
        // Two copies of the same album share one original folder, which must stay until the last
        // of them finishes.
        first->downloadFolder = second->downloadFolder = original;
        QDir().mkpath(original);
        env.enqueue({first, second});
        first->tracks[0]->currentState = PS::finished;
        second->tracks[0]->currentState = PS::converting;

        QCOMPARE(env.service->_getAlbumState(*first), PS::finished);
        QVERIFY2(QFileInfo::exists(original), "the copy still converting lost its source");

        second->tracks[0]->currentState = PS::finished;
        QCOMPARE(env.service->_getAlbumState(*second), PS::finished);
        QVERIFY(!QFileInfo::exists(original));
    }

    void refreshSetsSizeSavesAndCounts()
    {
        DownloadEnv env(QStringLiteral("refresh"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Album"), 2);
        setStates(album, {PS::finished, PS::finished}, {PS::finished, PS::error});
        // With goodies off, the failed goodie does not fail the album.
        env.settings->goodiesDownload = false;
        env.enqueue({album});
        QSignalSpy changed(env.service, &DownloadService::albumChanged);

        // Refreshing sets the state and size, announces the change, updates the done count and
        // writes the history.
        QCoro::waitFor(env.service->_refreshAlbumState(album));

        QCOMPARE(album->currentState, PS::finished);
        // Two tracks of 100 bytes and the one finished goodie of 7.
        QCOMPARE(album->size.value_or(QString()), QStringLiteral("207"));
        QVERIFY(changed.count() >= 1);
        QCOMPARE(env.service->doneCount(), 1);
        const QList<AlbumPtr> saved = env.db->getHistory();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0]->currentState, PS::finished);
        QCOMPARE(saved[0]->size.value_or(QString()), QStringLiteral("207"));
    }

    void historyReusesTextsOfUnchangedAlbums()
    {
        DownloadEnv env(QStringLiteral("history"));
        QList<AlbumPtr> albums;
        for (int i = 0; i < 5; ++i)
            albums << env.makeAlbum(QStringLiteral("A%1").arg(i), QStringLiteral("Album %1").arg(i), 2);
        env.enqueue(albums);
        HistoryWriter* writer = env.service->historyWriter();

        QCoro::waitFor(env.service->saveHistory());
        const qint64 afterFirst = writer->serializations();
        // The first save serializes each of the five albums once.
        QCOMPARE(afterFirst, 5);

        albums[2]->tracks[0]->currentState = PS::downloading;
        // Marks only album 2 as changed, so the next save serializes it alone and reuses the
        // stored texts of the other four.
        env.service->queue()->notifyTrack(albums[2], albums[2]->tracks[0], DownloadQueue::Change::State);
        QCoro::waitFor(env.service->saveHistory());
        QCOMPARE(writer->serializations(), afterFirst + 1);
        // The change made it to the store all the same.
        QCOMPARE(env.db->getHistory().at(2)->tracks[0]->currentState, PS::downloading);

        // Saves asked for in one turn share one write.
        const qint64 writes = writer->writes();
        // Spacing is 0 here; both saves are started before either is awaited.
        writer->setSpacing(0);
        auto a = env.service->saveHistory();
        auto b = env.service->saveHistory();
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
        QCOMPARE(writer->writes(), writes + 1);
    }

    // A run ends once nothing is in flight. A save counts until its caller is released, not only
    // until its write starts: a program that ended in between left the caller (and whatever it
    // was to do after the save) suspended for good.
    void saveIsInFlightUntilItsCallerIsReleased()
    {
        DownloadEnv env(QStringLiteral("saving"));
        env.enqueue({env.makeAlbum(QStringLiteral("S1"), QStringLiteral("Saved"), 1)});
        // settle must bring the service to rest first, or hasWorkInFlight below would say nothing
        // about the save.
        QVERIFY(env.settle());
        QVERIFY(!env.service->hasWorkInFlight());

        auto save = env.service->saveHistory();
        QElapsedTimer clock;
        clock.start();
        // Turns the event loop for up to a scaled 10 seconds; on every turn before the save's
        // caller resumes, work must still count as in flight.
        while (!save.isReady() && clock.elapsed() < vorna::test::scaled(10000)) {
            QVERIFY2(env.service->hasWorkInFlight(), "idle while a caller of the save still waits");
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QVERIFY(save.isReady());
        QVERIFY(!env.service->hasWorkInFlight());
    }

    void counters()
    {
        DownloadEnv env(QStringLiteral("counters"));
        const QList<PS> states{PS::idle, PS::pending, PS::paused, PS::error, PS::downloading,
                               PS::inprogress, PS::finished, PS::canceled};
        QList<AlbumPtr> queue;
        for (PS s : states) {
            AlbumPtr a = env.makeAlbum(QStringLiteral("Q%1").arg(queue.size()), QStringLiteral("Q"), 1);
            a->currentState = s;
            queue << a;
        }
        AlbumPtr waiting = env.makeAlbum(QStringLiteral("W1"), QStringLiteral("W"), 1);
        AlbumPtr waitingError = env.makeAlbum(QStringLiteral("W2"), QStringLiteral("W"), 1);
        waitingError->currentState = PS::error;
        env.service->queue()->append(DownloadQueue::List::awaiting, {waiting, waitingError});
        env.enqueue(queue);

        // Of the two waiting albums, the one in error is not counted.
        QCOMPARE(env.service->awaitingCount(), 1);
        QCOMPARE(env.service->pendingCount(), 4);  // idle, pending, paused, error
        // A pending album counts as both pending and active.
        QCOMPARE(env.service->activeCount(), 3);   // pending, downloading, inprogress
        QCOMPARE(env.service->doneCount(), 2);     // finished, canceled

        // clearFinished takes the failed albums too, but only finished and canceled count as done.
        QCoro::waitFor(env.service->clearFinished());
        // Finished, canceled and error leave the queue, 8 - 3 = 5 remain, and the history holds
        // those five.
        QCOMPARE(env.service->queueList().size(), 5);
        QCOMPARE(env.service->doneCount(), 0);
        QCOMPARE(env.db->getHistory().size(), 5);
    }

    void resetStateMakesInterruptedWorkStartable()
    {
        DownloadEnv env(QStringLiteral("reset"));
        AlbumPtr a = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("A"), 5);
        a->currentState = PS::inprogress;
        const QList<PS> before{PS::downloading, PS::converting, PS::finished, PS::error, PS::canceled};
        for (int i = 0; i < 5; ++i)
            a->tracks[i]->currentState = before[i];
        AlbumPtr b = env.makeAlbum(QStringLiteral("B1"), QStringLiteral("B"), 1);
        b->currentState = PS::error;
        env.enqueue({a, b});

        QCoro::waitFor(env.service->resetState());

        // Albums in progress and tracks that were downloading or converting go back to idle;
        // finished, failed and canceled items keep their states.
        QCOMPARE(a->currentState, PS::idle);
        QCOMPARE(b->currentState, PS::error);
        const QList<PS> after{PS::idle, PS::idle, PS::finished, PS::error, PS::canceled};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(a->tracks[i]->currentState, after[i]);
    }

    void sortByTitleAlternates()
    {
        DownloadEnv env(QStringLiteral("sort"));
        // An empty queue still flips the direction of the next sort.
        env.service->sortByTitle();
        env.enqueue({env.makeAlbum(QStringLiteral("1"), QStringLiteral("b"), 1),
                     env.makeAlbum(QStringLiteral("2"), QStringLiteral("C"), 1),
                     env.makeAlbum(QStringLiteral("3"), QStringLiteral("a"), 1)});
        auto titles = [&] {
            QStringList t;
            for (const auto& a : env.service->queueList())
                t << a->title;
            return t;
        };
        env.service->sortByTitle();
        // Descending by code unit: "b" > "a" > "C"; the next call flips back to ascending.
        QCOMPARE(titles(), QStringList({"b", "a", "C"}));  // descending by UTF-16 code unit
        env.service->sortByTitle();
        QCOMPARE(titles(), QStringList({"C", "a", "b"}));
    }

    void removeAlbumLeavesBothListsAndIsSaved()
    {
        DownloadEnv env(QStringLiteral("remove"));
        AlbumPtr a = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("A"), 1);
        AlbumPtr b = env.makeAlbum(QStringLiteral("B1"), QStringLiteral("B"), 1);
        env.enqueue({a, b});
        env.service->queue()->append(DownloadQueue::List::awaiting, {a});
        QCoro::waitFor(env.service->removeAlbum(a));
        // The removed album is marked finished and leaves both lists; the history keeps only b.
        QCOMPARE(a->currentState, PS::finished);
        QCOMPARE(env.service->queueList(), QList<AlbumPtr>{b});
        QVERIFY(env.service->awaitingList().isEmpty());
        QCOMPARE(env.db->getHistory().size(), 1);
    }

    void concurrencyFollowsTheSetting()
    {
        // Not the default of 2: a service that ignored the setting would show 2 here.
        DownloadEnv env(QStringLiteral("concurrency"), 3);
        QCOMPARE(env.service->concurrentDownloads(), 3);
        QCOMPARE(env.service->downloadManager()->maxConcurrentDownloads(), 3);
        QSignalSpy spy(env.service, &DownloadService::concurrentDownloadsChanged);
        // Changing the limit updates the service and its download manager and emits once.
        env.service->updateConcurrentDl(4);
        QCOMPARE(env.service->concurrentDownloads(), 4);
        QCOMPARE(env.service->downloadManager()->maxConcurrentDownloads(), 4);
        QCOMPARE(spy.count(), 1);
        // The setting itself is the settings screen's to save.
        QCOMPARE(env.settings->simultaneousDownload.value_or(0), 3);
    }

    // A hand-edited limit outside what the program offers runs at the default: 0 would stop
    // every download for good, 9 would open more connections than a user can choose.
    void storedLimitOutsideTheChoices_data()
    {
        // Stored values from 1 to 5 are used as they are; 0, negative values and 9 give the
        // default of 2.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("applied");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("-3") << -3 << 2;
        QTest::newRow("9") << 9 << 2;
    }

    void storedLimitOutsideTheChoices()
    {
        QFETCH(int, stored);
        QFETCH(int, applied);
        DownloadEnv env(QStringLiteral("limit"), stored);
        QCOMPARE(env.service->concurrentDownloads(), applied);
        QCOMPARE(env.service->downloadManager()->maxConcurrentDownloads(), applied);
        // Read, never rewritten: the stored value stays until the user picks one.
        QCOMPARE(env.settings->simultaneousDownload.value_or(-99), stored);
    }

    void goodieJobs()
    {
        DownloadEnv env(QStringLiteral("goodies"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("A"), 1);
        auto goodie = [&](std::optional<QString> description, std::optional<QString> url) {
            auto g = std::make_shared<GoodieModel>();
            // Ids run from 10, so the first goodie is 10 and the fifth is 14.
            g->id = album->goodies.size() + 10;
            g->description = description;
            g->url = url;
            album->goodies << g;
        };
        goodie(QStringLiteral("Digital Booklet"), QStringLiteral("//static.example/x/b.pdf"));
        goodie(std::nullopt, QStringLiteral("https://cdn.example/x/notes.txt"));
        goodie(QStringLiteral("Liner: notes?"), QStringLiteral("//cdn.example/y/c.PDF"));
        goodie(QStringLiteral("No address"), std::nullopt);
        goodie(std::nullopt, QStringLiteral("https://cdn.example/x/"));
        album->outputFolder = env.base + QStringLiteral("/The Band/A/");
        QDir().mkpath(*album->outputFolder);
        // Keep the jobs in the manager's queue, where they can be read.
        env.service->downloadManager()->pauseAllTasks();

        QCoro::waitFor(env.service->downloadGoodies(album));

        const auto jobs = env.service->downloadManager()->jobQueue();
        // Five goodies give four jobs: the goodie with no URL is skipped.
        QCOMPARE(jobs.size(), 4);
        const QString folder = env.base + QStringLiteral("/The Band/A/goodies");
        QVERIFY(QFileInfo(folder).isDir());
        // The first URL starts with "//" and is given "https:", both in the job and on the goodie;
        // the third keeps its "//" form.
        QCOMPARE(jobs[0]->url, QStringLiteral("https://static.example/x/b.pdf"));
        QCOMPARE(jobs[0]->path, folder + QStringLiteral("/Digital Booklet.pdf"));
        QCOMPARE(jobs[0]->id.value_or(QString()), QStringLiteral("10"));
        QCOMPARE(jobs[0]->type, DownloadType::goodie);
        QCOMPARE(album->goodies[0]->url.value_or(QString()), QStringLiteral("https://static.example/x/b.pdf"));
        // With no description, the name comes from the URL's last segment.
        QCOMPARE(jobs[1]->path, folder + QStringLiteral("/notes.txt"));
        QCOMPARE(jobs[2]->url, QStringLiteral("//cdn.example/y/c.PDF"));
        // The ':' and '?' of the description are dropped, and the extension keeps its case:
        // "Liner: notes?" with ".PDF" gives "Liner notes.PDF".
        QCOMPARE(jobs[2]->path, folder + QStringLiteral("/Liner notes.PDF"));
        // No name of its own: never the goodies folder itself.
        QCOMPARE(jobs[3]->path, folder + QStringLiteral("/goodie5"));
        // Empties the manager so no paused job is left over.
        env.service->downloadManager()->clearAll();
    }

    void goodiesOffQueuesNothing()
    {
        DownloadEnv env(QStringLiteral("goodiesoff"));
        env.settings->goodiesDownload = false;
        AlbumPtr album = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("A"), 1);
        auto g = std::make_shared<GoodieModel>();
        g->id = 1;
        g->url = QStringLiteral("https://cdn.example/b.pdf");
        album->goodies << g;
        album->outputFolder = env.base + QStringLiteral("/A");
        QDir().mkpath(*album->outputFolder);
        env.service->downloadManager()->pauseAllTasks();
        QCoro::waitFor(env.service->downloadGoodies(album));
        // With goodies off, no job is queued, no goodies folder is made and the goodie stays idle.
        QVERIFY(env.service->downloadManager()->jobQueue().isEmpty());
        QVERIFY(!QFileInfo::exists(album->goodiesFolder()));
        QCOMPARE(g->currentState, PS::idle);
    }
};

QTEST_GUILESS_MAIN(TestDownloadState)
#include "test_download_state.moc"
