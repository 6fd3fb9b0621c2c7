// Scheduling of the download manager: the limit, start order, pause and resume, cancel and
// clearing, all against the loopback server with real files.
#include "LogCapture.h"
#include "TaskLog.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include "download/DownloadManager.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorna;
using vorna::test::HttpResponse;
using vorna::test::TaskLog;
using vorna::test::TestHttpServer;
using vorna::test::trackJob;

namespace {

// Upper bound in milliseconds for each QTRY wait and for the stall waits in this file; it only
// matters if a test would otherwise hang.
constexpr int kWait = 15000;

// Bytes 0 to size of the server's pattern, the body served for every job here, so a finished file
// can be compared byte for byte with what was sent.
QByteArray pattern(qint64 size) { return TestHttpServer::patternBytes(0, size); }

// A body that takes a while: `size` bytes, `perTick` every 10 ms.
HttpResponse slow(qint64 size, int perTick)
{
    HttpResponse r;
    r.body = pattern(size);
    // With 16 KiB per tick, a 400 KiB body needs 25 ticks, about 250 ms, so a pause or cancel can
    // land while bytes are still flowing.
    r.bytesPerTick = perTick;
    r.tickMs = 10;
    return r;
}

// The whole body is held back for delayMs and then sent at once; delayed(2000, 150) keeps each job
// busy for roughly 150 ms, long enough to see which jobs wait for a slot.
HttpResponse delayed(qint64 size, int delayMs)
{
    HttpResponse r;
    r.body = pattern(size);
    r.delayMs = delayMs;
    return r;
}

// Any ".partial" file left in the directory; a finished or cleared job is expected to leave none
// behind.
QStringList partialFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.partial")}, QDir::Files);
}

// QFileInfo reports 0 for a missing file, so polls on this value wait until the partial file
// exists and holds data.
qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

}  // namespace

// Every test slot gets a fresh temporary directory, so files written by one test are never seen by
// the next.
class TestDownloadManager : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

private slots:
    // QtTest calls init before and cleanup after each test function; resetting the unique_ptr
    // deletes the QTemporaryDir together with its files.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir_.reset(); }

    void limitOfTwoStartsFiveJobsInOrder()
    {
        TestHttpServer server;
        DownloadManager manager;
        TaskLog log(manager);
        const QStringList names{"a", "b", "c", "d", "e"};
        for (const auto& n : names) {
            // Each name gets its own path and URL, so the names in log.started() show the start
            // order directly.
            server.serve("/" + n.toLatin1(), delayed(2000, 150));
            manager.addJob(trackJob(server.url("/" + n), path(n), n));
        }
        // These checks run right after the addJob calls with no event loop in between, so addJob
        // itself starts tasks up to the default limit of two and leaves the other three in the
        // queue.
        QCOMPARE(manager.maxConcurrentDownloads(), 2);
        QCOMPARE(log.started(), QStringList({"a", "b"}));
        QCOMPARE(manager.activeTasks().size(), 2);
        QCOMPARE(manager.jobQueue().size(), 3);

        // ended() counts finished, failed and canceled states, so five means every job has reached
        // an end.
        QTRY_COMPARE_WITH_TIMEOUT(log.ended(), 5, kWait);
        QCOMPARE(log.started(), names);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(log.last(i), QString("finished"));
            // activeAtStart is taken inside the taskStarted handler; a value above two would mean
            // the limit was exceeded at some start.
            QVERIFY2(log.entries[i].activeAtStart <= 2, qPrintable(names[i]));
            // The third job waits for the first end, the fourth for the second ...
            QVERIFY2(log.entries[i].endedBefore >= i - 1, qPrintable(names[i]));
            QCOMPARE(test::readFile(path(names[i])), pattern(2000));
        }
        // Once all five have ended, the active list is empty and no partial file is left.
        QVERIFY(manager.activeTasks().isEmpty());
        QVERIFY(partialFiles(dir_->path()).isEmpty());
    }

    void raisingTheLimitStartsAtOnceLoweringStopsNothing()
    {
        TestHttpServer server;
        DownloadManager manager;
        TaskLog log(manager);
        // With a limit of one only "a" starts; the 300 ms delay keeps the tasks running while the
        // limit is changed below.
        manager.setMaxConcurrentDownloads(1);
        for (const QString n : {"a", "b", "c", "d"}) {
            server.serve("/" + n.toLatin1(), delayed(1000, 300));
            manager.addJob(trackJob(server.url("/" + n), path(n), n));
        }
        QCOMPARE(log.started(), QStringList({"a"}));

        // Raising the limit starts queued jobs within the call itself, as the comparison on the
        // next line shows without any waiting.
        manager.setMaxConcurrentDownloads(3);
        QCOMPARE(log.started(), QStringList({"a", "b", "c"}));
        QCOMPARE(manager.activeTasks().size(), 3);

        // Lowering the limit does not stop running tasks; all three stay active and simply finish.
        manager.setMaxConcurrentDownloads(1);
        QCOMPARE(manager.activeTasks().size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(log.ended(), 4, kWait);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(log.last(i), QString("finished"));
        // "d" had to wait until the running count fell below the new limit.
        QCOMPARE(log.entries[3].activeAtStart, 1);
        // With three running and a limit of one, a slot opens only when the count drops from 3 to
        // 0, so "d" is announced after exactly three ends.
        QCOMPARE(log.entries[3].endedBefore, 3);
        QCOMPARE(log.last(3), QString("finished"));
    }

    void getTaskFindsOnlyTrackTasks()
    {
        TestHttpServer server;
        // A 2000 ms delay keeps all three transfers active while the lookups run.
        server.serve("/slow", delayed(100, 2000));
        DownloadManager manager;
        // A limit of three lets the cover, the goodie and the track all start.
        manager.setMaxConcurrentDownloads(3);
        manager.addJob(makeDownloadJob(server.url("/slow"), path("cover.jpg"), DownloadType::cover, nullptr, QString("42")));
        manager.addJob(makeDownloadJob(server.url("/slow"), path("goodie.pdf"), DownloadType::goodie, nullptr, QString("42")));
        // Cover and goodie jobs share the id "42", yet getTask does not return them.
        QCOMPARE(manager.getTask("42"), nullptr);
        manager.addJob(makeDownloadJob(server.url("/slow"), path("track.flac"), DownloadType::track, nullptr, QString("42")));
        // Once a track job with that id exists, getTask returns its task.
        DownloadTask* task = manager.getTask("42");
        QVERIFY(task);
        QCOMPARE(task->job()->type, DownloadType::track);
        QCOMPARE(task->job()->path, path("track.flac"));
        // An id with no track job gives nullptr.
        QCOMPARE(manager.getTask("43"), nullptr);
        // The manager goes away with its three transfers still waiting for an answer.
    }

    void pauseKeepsSlotsAndResumeContinuesInOrder()
    {
        TestHttpServer server;
        constexpr qint64 size = 400 * 1024;
        // "a" and "b" trickle in slowly so the pause interrupts a transfer mid-body; "c" and "d"
        // answer at once with 3000 bytes.
        server.serve("/a", slow(size, 16 * 1024));
        server.serve("/b", slow(size, 16 * 1024));
        server.serve("/c", delayed(3000, 0));
        server.serve("/d", delayed(3000, 0));
        DownloadManager manager;
        TaskLog log(manager);
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        manager.addJob(trackJob(server.url("/b"), path("b"), "b"));
        manager.addJob(trackJob(server.url("/c"), path("c"), "c"));
        // Waits until both partial files hold data, so the pause below stops transfers that have
        // really begun.
        QTRY_VERIFY_WITH_TIMEOUT(sizeOf(path("a.partial")) > 0 && sizeOf(path("b.partial")) > 0, kWait);

        // pauseAllTasks marks both running tasks "paused" before it returns.
        manager.pauseAllTasks();
        QVERIFY(manager.isPaused());
        QCOMPARE(log.last(0), QString("paused"));
        QCOMPARE(log.last(1), QString("paused"));
        // A job added while paused goes to the queue next to "c" rather than starting.
        manager.addJob(trackJob(server.url("/d"), path("d"), "d"));
        // Whatever the stopped transfers report, nothing moves while paused.
        QTest::qWait(300);
        QCOMPARE(log.started(), QStringList({"a", "b"}));
        QCOMPARE(manager.activeTasks().size(), 2);
        QCOMPARE(manager.jobQueue().size(), 2);
        QCOMPARE(log.last(0), QString("paused"));
        QCOMPARE(log.last(1), QString("paused"));
        // Sizes on disk after the pause; the resume below must ask for the rest starting exactly
        // at these offsets.
        const qint64 haveA = sizeOf(path("a.partial"));
        const qint64 haveB = sizeOf(path("b.partial"));
        QVERIFY(haveA > 0 && haveA < size);
        QVERIFY(haveB > 0 && haveB < size);

        // Forgets earlier requests, so the list below holds only what the resume sent.
        server.clearRequests();
        // resumeAllTasks puts both tasks back into "downloading" before it returns.
        manager.resumeAllTasks();
        QVERIFY(!manager.isPaused());
        QCOMPARE(log.last(0), QString("downloading"));
        QCOMPARE(log.last(1), QString("downloading"));
        QTRY_COMPARE_WITH_TIMEOUT(log.ended(), 4, kWait);
        // "c" and "d" start only after the resume, as slots free up.
        QCOMPARE(log.started(), QStringList({"a", "b", "c", "d"}));

        // Both resumed from their partial files, "a" first.
        const auto requests = server.requests();
        QStringList seen;
        for (const auto& r : requests) {
            // Only the resumed jobs matter here; "c" and "d" are filtered out.
            if (r.path == "/a" || r.path == "/b")
                seen << QString(r.method + " " + r.path + " " + r.header("range"));
        }
        // The first request for either file is a HEAD for "a" with no Range header: each resume
        // starts with a HEAD, and "a" is resumed before "b".
        QCOMPARE(seen.value(0), QString("HEAD /a "));
        QVERIFY(seen.contains(QString("HEAD /b ")));
        // The range runs from the bytes already on disk to the total as the client writes it, for
        // example "bytes=163840-409600" if 160 KiB of "a" had arrived.
        QVERIFY(seen.contains(QString("GET /a bytes=%1-%2").arg(haveA).arg(size)));
        QVERIFY(seen.contains(QString("GET /b bytes=%1-%2").arg(haveB).arg(size)));
        for (const QString n : {"a", "b"})
            QCOMPARE(test::readFile(path(n)), pattern(size));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(log.last(i), QString("finished"));
    }

    void transferCompletingWhilePausedIsFetchedAgain()
    {
        TestHttpServer server;
        // 50000 bytes sent at once, with no delay.
        server.serve("/a", delayed(50000, 0));
        DownloadManager manager;
        TaskLog log(manager);
        bool paused = false;
        // Pauses from inside progressChanged once progress reaches 1.0, when all bytes are in but
        // before the task has reported "finished".
        connect(&manager, &DownloadManager::taskStarted, this, [&](DownloadTask* task) {
            connect(task, &DownloadTask::progressChanged, this, [&](double p) {
                // The flag makes the pause happen only once, even if more progress reports follow.
                if (p >= 1.0 && !paused) {
                    paused = true;
                    manager.pauseAllTasks();
                }
            });
        });
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        QTRY_VERIFY_WITH_TIMEOUT(paused, kWait);
        // Gives the completed reply time to be processed; it must not turn into "finished" while
        // paused.
        QTest::qWait(300);
        QVERIFY2(!log.states(0).contains("finished"), qPrintable(log.states(0).join(',')));
        QCOMPARE(log.last(0), QString("paused"));
        // The paused task keeps its slot.
        QCOMPARE(manager.activeTasks().size(), 1);

        manager.resumeAllTasks();
        QTRY_COMPARE_WITH_TIMEOUT(log.last(0), QString("finished"), kWait);
        // No new task is announced; the same task fetches the file again.
        QCOMPARE(log.started().size(), 1);
        int gets = 0;
        for (const auto& r : server.requests()) {
            if (r.method == "GET") {
                ++gets;
                QVERIFY2(r.header("range").isEmpty(), "the second fetch starts from the beginning");
            }
        }
        // Two GETs, neither carrying a Range header: the second fetch starts over from byte 0
        // instead of reusing what the paused one received.
        QCOMPARE(gets, 2);
        QCOMPARE(test::readFile(path("a")), pattern(50000));
        QVERIFY(partialFiles(dir_->path()).isEmpty());
    }

    // A cancel during the pause takes effect at once: the task ends, its partial file goes and
    // its slot is free for the next job as soon as the manager runs again.
    void cancelWhilePausedFreesTheSlot()
    {
        TestHttpServer server;
        constexpr qint64 size = 400 * 1024;
        server.serve("/a", slow(size, 16 * 1024));
        server.serve("/b", delayed(3000, 0));
        DownloadManager manager;
        // A limit of one makes "b" wait for the slot held by "a".
        manager.setMaxConcurrentDownloads(1);
        TaskLog log(manager);
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        manager.addJob(trackJob(server.url("/b"), path("b"), "b"));
        QTRY_VERIFY_WITH_TIMEOUT(sizeOf(path("a.partial")) > 0, kWait);
        manager.pauseAllTasks();
        // Taken after the pause, so the check below shows the cancel sends no further request for
        // "a".
        const int requestsForA = server.requestCount("/a");

        // The partial file is gone as soon as cancel() returns, while the "canceled" state may be
        // reported later.
        manager.getTask("a")->cancel();
        QVERIFY(!QFileInfo::exists(path("a.partial")));
        QTRY_COMPARE_WITH_TIMEOUT(log.last(0), QString("canceled"), kWait);
        QVERIFY(manager.activeTasks().isEmpty());
        QCOMPARE(log.started(), QStringList({"a"}));   // still paused: nothing new starts

        manager.resumeAllTasks();
        QTRY_COMPARE_WITH_TIMEOUT(log.last(1), QString("finished"), kWait);
        // Gives late reports time to arrive before the final checks.
        QTest::qWait(100);
        QCOMPARE(log.started(), QStringList({"a", "b"}));
        QCOMPARE(log.last(0), QString("canceled"));
        // No new request for "a" after the cancel.
        QCOMPARE(server.requestCount("/a"), requestsForA);
        QVERIFY(!QFileInfo::exists(path("a")));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    void cancelDuringTransfer()
    {
        TestHttpServer server;
        server.serve("/a", slow(400 * 1024, 16 * 1024));
        server.serve("/b", delayed(3000, 0));
        DownloadManager manager;
        // A limit of one makes "b" wait until "a" has been canceled.
        manager.setMaxConcurrentDownloads(1);
        TaskLog log(manager);
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        manager.addJob(trackJob(server.url("/b"), path("b"), "b"));
        QTRY_VERIFY_WITH_TIMEOUT(sizeOf(path("a.partial")) > 0, kWait);
        // Cancels while the body is still trickling in, since the partial file already holds data.
        manager.getTask("a")->cancel();
        QTRY_COMPARE_WITH_TIMEOUT(log.last(1), QString("finished"), kWait);
        QTest::qWait(100);
        // The canceled task goes straight from "downloading" to "canceled", with no pause or
        // failure in between.
        QCOMPARE(log.states(0), QStringList({"inQueue", "downloading", "canceled"}));
        QVERIFY(!QFileInfo::exists(path("a")));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    void clearAllLeavesNothingBehind_data()
    {
        // Each row runs clearAll either on running transfers or on paused ones.
        QTest::addColumn<bool>("pausedFirst");
        QTest::newRow("running") << false;
        QTest::newRow("paused") << true;
    }

    void clearAllLeavesNothingBehind()
    {
        QFETCH(bool, pausedFirst);
        TestHttpServer server;
        for (const QString n : {"a", "b", "c", "d"})
            server.serve("/" + n.toLatin1(), slow(400 * 1024, 16 * 1024));
        // A waiting job whose earlier attempt left a partial file.
        test::writeFile(path("d.partial"), pattern(1000));
        // Under the default limit of two, "a" and "b" start and "c" and "d" wait in the queue.
        DownloadManager manager;
        TaskLog log(manager);
        for (const QString n : {"a", "b", "c", "d"})
            manager.addJob(trackJob(server.url("/" + n), path(n), n));
        QTRY_VERIFY_WITH_TIMEOUT(sizeOf(path("a.partial")) > 0 && sizeOf(path("b.partial")) > 0, kWait);
        if (pausedFirst)
            manager.pauseAllTasks();

        // clearAll empties the active list and the queue and leaves the manager unpaused before it
        // returns; the "canceled" states may follow later.
        manager.clearAll();
        QVERIFY(manager.activeTasks().isEmpty());
        QVERIFY(manager.jobQueue().isEmpty());
        QVERIFY(!manager.isPaused());
        QTRY_VERIFY_WITH_TIMEOUT(log.last(0) == "canceled" && log.last(1) == "canceled", kWait);
        // Waits for late reports, which must not change the outcome.
        QTest::qWait(300);
        QCOMPARE(log.last(0), QString("canceled"));
        QCOMPARE(log.last(1), QString("canceled"));
        QCOMPARE(log.started(), QStringList({"a", "b"}));
        // No file at all is left, including the partial file "d" had from its earlier attempt even
        // though "d" never started.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
        // The queued jobs never reached the server.
        QCOMPARE(server.requestCount("/c"), 0);
        QCOMPARE(server.requestCount("/d"), 0);
    }

    // The file on disk is not as long as the Content-Length announced (a chunked body of 2,500
    // bytes under "Content-Length: 3000", which the client rightly ignores): the file is fetched
    // again and nobody hears `finished` for the short one.
    void wrongSizeIsQueuedAgainBeforeAnyoneSeesFinished()
    {
        TestHttpServer server;
        constexpr qint64 size = 3000;
        // Counts GETs, so only the first one gets the short chunked body; HEADs and later GETs get
        // the full 3000 bytes.
        int gets = 0;
        server.route("/a", [&](const test::HttpRequest& req) {
            HttpResponse r;
            r.body = pattern(size);
            if (req.method == "GET" && ++gets == 1) {
                const QByteArray part = pattern(2500);
                // One chunk: its length in hex ("9c4" for 2500), CRLF, the bytes, CRLF, then the
                // zero-length chunk that ends the body.
                r.body = QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n0\r\n\r\n";
                r.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", QByteArray::number(size)}};
            }
            return r;
        });
        DownloadManager manager;
        TaskLog log(manager);
        // Created before the job is added, so the size-mismatch record is captured.
        test::LogCapture logs;
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        // A second entry means taskStarted fired again, for the job put back into the queue.
        QTRY_COMPARE_WITH_TIMEOUT(log.entries.size(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(log.last(1), QString("finished"), kWait);
        QVERIFY2(!log.states(0).contains("finished"), qPrintable(log.states(0).join(',')));
        // The first task's last state is "inQueue": it was put back instead of finishing.
        QCOMPARE(log.last(0), QString("inQueue"));
        QCOMPARE(log.entries[1].job, log.entries[0].job);   // the same record, queued again
        QCOMPARE(test::readFile(path("a")), pattern(size));
        QVERIFY(logs.contains("has 2500 bytes instead of 3000"));
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "test_download_manager.moc"
