// One transfer from the loopback server into a real file: fresh, resumed, refused, interrupted.
#include "LogCapture.h"
#include "TaskLog.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include "core/Deployment.h"
#include "download/DownloadManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace vorna;
using vorna::test::HttpResponse;
using vorna::test::TaskLog;
using vorna::test::TestHttpServer;
using vorna::test::trackJob;

namespace {

// Upper bound in milliseconds for every QTRY wait in this file.
constexpr int kWait = 15000;

// Bytes of the server's pattern starting at offset, so a partial file can be checked to hold the
// right start of the body.
QByteArray pattern(qint64 offset, qint64 size) { return TestHttpServer::patternBytes(offset, size); }

// A complete 200 answer carrying the pattern from byte 0, with no delay.
HttpResponse whole(qint64 size)
{
    HttpResponse r;
    r.body = pattern(0, size);
    return r;
}

#ifdef Q_OS_UNIX
// While alive, no file of this process may grow beyond `limit`: a write past it fails as on a
// full disk (EFBIG, with the signal it would raise ignored).
class FileSizeLimit {
public:
    // Saves the current limits, sets SIGXFSZ to be ignored so a write past the cap returns an
    // error instead of ending the process, then lowers only the soft limit.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // The limit is restored before the handler, so by the time SIGXFSZ stops being ignored, writes
    // are no longer capped at the test's value.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limits as they were before the constructor, restored by the destructor.
    rlimit saved_{};
    // The SIGXFSZ handler that was in place before, put back by the destructor.
    void (*previousHandler_)(int) = nullptr;
};
#endif

// One line per request, method plus Range header, trimmed so a request without a range reads "GET"
// rather than "GET "; a resume reads "GET bytes=1000-3000".
QStringList requestLines(const TestHttpServer& server)
{
    QStringList lines;
    for (const auto& r : server.requests())
        lines << QString(r.method + " " + r.header("range")).trimmed();
    return lines;
}

}  // namespace

// Every slot gets a fresh temporary directory, so files never carry over between tests.
class TestDownloadTransfer : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

    // Runs one job through a manager until its task ends; returns the log of that run.
    void run(DownloadManager& manager, TaskLog& log, const QString& url, const QString& name)
    {
        // The job id is the file name, and the job is added to the manager's queue to start right
        // away.
        manager.addJob(trackJob(url, path(name), name));
        // ended() counts ends across all runs on this log, so a test that runs a second job on the
        // same log waits for ended() == 2 itself.
        QTRY_VERIFY_WITH_TIMEOUT(!log.entries.isEmpty() && log.ended() > 0, kWait);
        // Late reports of the attempt must not change the outcome.
        QTest::qWait(50);
    }

private slots:
    // Called before each test function; cleanup deletes the directory and its files afterwards.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir_.reset(); }

    void freshDownloadReplacesAnExistingFile()
    {
        TestHttpServer server;
        // 3 MiB plus 17 bytes, a length that is not a whole number of KiB.
        constexpr qint64 size = 3 * 1024 * 1024 + 17;
        server.serve("/a", whole(size));
        // An existing file at the target path, to be replaced by the download.
        test::writeFile(path("a"), "an older copy");
        DownloadManager manager;
        TaskLog log(manager);
        QList<double> progress;
        // Collects every progress value the task reports.
        connect(&manager, &DownloadManager::taskStarted, this, [&](DownloadTask* task) {
            connect(task, &DownloadTask::progressChanged, this, [&](double p) { progress << p; });
        });
        run(manager, log, server.url("/a"), "a");

        // The first report is told even though the state starts as `inQueue`.
        QCOMPARE(log.states(0), QStringList({"inQueue", "downloading", "finished"}));
        QCOMPARE(test::readFile(path("a")), pattern(0, size));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
        // A single GET and no HEAD: with no partial file there is nothing to probe.
        QCOMPARE(requestLines(server), QStringList({"GET"}));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        // Progress never goes down and ends at exactly 1.0.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }

    void resumeAsksForTheRestOnly()
    {
        TestHttpServer server;
        server.serve("/a", whole(3000));
        // 1000 good bytes already on disk from an earlier attempt.
        test::writeFile(path("a.partial"), pattern(0, 1000));
        DownloadManager manager;
        TaskLog log(manager);
        run(manager, log, server.url("/a"), "a");

        // A HEAD first, then a GET for bytes 1000 up to the total of 3000.
        QCOMPARE(requestLines(server), QStringList({"HEAD", "GET bytes=1000-3000"}));
        // During a resume the task passes through "inQueue" again between "downloading" and
        // "finished".
        QCOMPARE(log.states(0), QStringList({"inQueue", "downloading", "inQueue", "finished"}));
        QCOMPARE(log.entries.size(), 1);   // no size mismatch, nothing queued again
        QCOMPARE(test::readFile(path("a")), pattern(0, 3000));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    void unusablePartialIsFetchedWhole_data()
    {
        // The size of the leftover partial file.
        QTest::addColumn<qint64>("have");
        // Whether the server sends Content-Length, which tells the client the total size.
        QTest::addColumn<bool>("withLength");
        QTest::newRow("as long as the total") << qint64(3000) << true;
        QTest::newRow("longer than the total") << qint64(4000) << true;
        QTest::newRow("no content-length") << qint64(1000) << false;
    }

    void unusablePartialIsFetchedWhole()
    {
        QFETCH(qint64, have);
        QFETCH(bool, withLength);
        TestHttpServer server;
        HttpResponse r = whole(3000);
        r.omitContentLength = !withLength;
        server.serve("/a", r);
        // The partial file is filled with 'x', so any reuse of it would show up in the file
        // comparison.
        test::writeFile(path("a.partial"), QByteArray(have, 'x'));
        DownloadManager manager;
        TaskLog log(manager);
        run(manager, log, server.url("/a"), "a");

        // HEAD then a GET without a range: a partial file at least as long as the total, or one
        // next to an unknown total, is dropped and the file is fetched whole.
        QCOMPARE(requestLines(server), QStringList({"HEAD", "GET"}));
        QCOMPARE(log.last(0), QString("finished"));
        QCOMPARE(test::readFile(path("a")), pattern(0, 3000));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    // A resume whose answer is not the asked-for part must not be appended to the partial file.
    void resumeAnswerForAnotherPartStartsOver_data()
    {
        // true: the server ignores the range and answers 200 with the whole body; false: it
        // answers 206 with a Content-Range that starts at 0.
        QTest::addColumn<bool>("ignoreRange");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("200, range ignored") << true << QStringList({"HEAD", "GET bytes=1000-3000"});
        // The 200 body is taken as the whole file from the one GET, while the 206 from offset 0
        // leads to a third GET without a range.
        QTest::newRow("206 from offset 0") << false << QStringList({"HEAD", "GET bytes=1000-3000", "GET"});
    }

    void resumeAnswerForAnotherPartStartsOver()
    {
        QFETCH(bool, ignoreRange);
        QFETCH(QStringList, requests);
        TestHttpServer server;
        HttpResponse r = whole(3000);
        // honourRange false makes the server ignore the Range header.
        if (ignoreRange)
            r.honourRange = false;
        else
            r.contentRangeStart = 0;
        server.serve("/a", r);
        test::writeFile(path("a.partial"), pattern(0, 1000));
        DownloadManager manager;
        TaskLog log(manager);
        run(manager, log, server.url("/a"), "a");

        // The exact requests expected for each row.
        QCOMPARE(requestLines(server), requests);
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.last(0), QString("finished"));
        QCOMPARE(test::readFile(path("a")), pattern(0, 3000));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    // A 206 that covers less than the rest asked for is a whole answer but not a whole file: the
    // attempt fails and keeps what came, and the job queued again resumes from there.
    void shortRangeAnswerIsNotFinished_data()
    {
        // true: the Content-Range itself ends early; false: it claims the full rest but the body
        // is cut short.
        QTest::addColumn<bool>("honestRange");
        QTest::newRow("Content-Range ends early") << true;
        QTest::newRow("Content-Range to the end, short body") << false;
    }

    void shortRangeAnswerIsNotFinished()
    {
        QFETCH(bool, honestRange);
        TestHttpServer server;
        HttpResponse shortAnswer = whole(3000);
        if (honestRange) {
            // Serves only 1000 bytes of the requested range.
            shortAnswer.rangeLimit = 1000;
        } else {
            // "bytes 1000-2999/3000", but a body of 1000 bytes with a Content-Length to match.
            shortAnswer.announcedLength = 1000;
            shortAnswer.dropAfter = 1000;
        }
        server.route("/a", [&](const test::HttpRequest& request) {
            // The HEAD reports the full 3000 bytes, while every GET gets the short answer.
            return request.method == "HEAD" ? whole(3000) : shortAnswer;
        });
        test::writeFile(path("a.partial"), pattern(0, 1000));
        DownloadManager manager;
        TaskLog log(manager);
        test::LogCapture logs;
        run(manager, log, server.url("/a"), "a");

        QCOMPARE(requestLines(server), QStringList({"HEAD", "GET bytes=1000-3000"}));
        QCOMPARE(log.entries.size(), 1);
        QCOMPARE(log.last(0), QString("failed"));
        // 1000 bytes already on disk plus 1000 received give the "2000 bytes of 3000" in the
        // record.
        QVERIFY2(logs.contains("SEVERE DownloadTask - Resuming the download failed: 2000 bytes of 3000 received"),
                 qPrintable(logs.lines().join('\n')));
        QVERIFY(!QFileInfo::exists(path("a")));
        // The received bytes were appended, so the partial file holds the correct first 2000
        // bytes.
        QCOMPARE(test::readFile(path("a.partial")), pattern(0, 2000));

        // The server now answers in full, and the same job record is added again.
        server.serve("/a", whole(3000));
        server.clearRequests();
        manager.addJob(log.entries[0].job);
        QTRY_COMPARE_WITH_TIMEOUT(log.ended(), 2, kWait);
        QCOMPARE(log.last(1), QString("finished"));
        // The retry resumes from the 2000 bytes kept.
        QCOMPARE(requestLines(server), QStringList({"HEAD", "GET bytes=2000-3000"}));
        QCOMPARE(test::readFile(path("a")), pattern(0, 3000));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
    }

    void refusedAnswers_data()
    {
        // The status code the server answers with.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("record");
        // Whether a partial file is left for a later attempt.
        QTest::addColumn<bool>("partialKept");
        // 206 to a request without a range, and 203, fail with the status in the record and keep
        // no partial file; 404 and 503 count as interruptions that keep one.
        QTest::newRow("206 to a plain request") << 206 << "SEVERE DownloadTask - Download failed with status code 206" << false;
        QTest::newRow("203") << 203 << "SEVERE DownloadTask - Download failed with status code 203" << false;
        QTest::newRow("404") << 404 << "WARNING DownloadTask - Download interrupted:" << true;
        QTest::newRow("503") << 503 << "WARNING DownloadTask - Download interrupted:" << true;
    }

    void refusedAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, record);
        QFETCH(bool, partialKept);
        TestHttpServer server;
        HttpResponse r = whole(3000);
        r.status = status;
        server.serve("/a", r);
        DownloadManager manager;
        TaskLog log(manager);
        test::LogCapture logs;
        // The query carries an access token that must never appear in the log.
        run(manager, log, server.url("/a?trackToken=s3cret"), "a");

        QCOMPARE(log.last(0), QString("failed"));
        QVERIFY2(logs.contains(record), qPrintable(logs.lines().join('\n')));
        QVERIFY2(!logs.contains("s3cret"), "access tokens stay out of the log");
        // For the interruptions the partial file exists but is empty, because the error body is
        // not written into it.
        QCOMPARE(QFileInfo::exists(path("a.partial")), partialKept);
        QVERIFY(!QFileInfo::exists(path("a")));
        if (partialKept)
            QCOMPARE(QFileInfo(path("a.partial")).size(), 0);   // an error page is not the file
    }

    // A dropped connection keeps what arrived; the same job queued again resumes from there.
    void droppedConnectionResumesLater()
    {
        TestHttpServer server;
        // 200000 bytes, cut after 70000 by the first answer.
        constexpr qint64 size = 200000;
        HttpResponse first = whole(size);
        // The server closes the connection after this many body bytes.
        first.dropAfter = 70000;
        server.serve("/a", first);
        DownloadManager manager;
        TaskLog log(manager);
        run(manager, log, server.url("/a"), "a");
        QCOMPARE(log.last(0), QString("failed"));
        const qint64 have = QFileInfo(path("a.partial")).size();
        // No more than the 70000 bytes sent can be on disk, and at least something arrived.
        QVERIFY2(have > 0 && have <= 70000, QByteArray::number(have));
        QCOMPARE(test::readFile(path("a.partial")), pattern(0, have));

        // The server now answers in full, and the same job is queued again.
        server.serve("/a", whole(size));
        server.clearRequests();
        manager.addJob(log.entries[0].job);
        QTRY_COMPARE_WITH_TIMEOUT(log.ended(), 2, kWait);
        QCOMPARE(log.last(1), QString("finished"));
        // The retry asks for the rest, from the bytes kept up to the total.
        QCOMPARE(requestLines(server), QStringList({"HEAD", QString("GET bytes=%1-%2").arg(have).arg(size)}));
        QCOMPARE(test::readFile(path("a")), pattern(0, size));
    }

    // A server that stops sending (mid-body, before its headers, or while resuming) does not hold
    // the task: after the inactivity limit it fails with a record, frees its slot, and keeps
    // what it received for the next attempt.
    void stalledTransferFails_data()
    {
        // Whether a 5000-byte partial file exists, so the stall happens during a resume.
        QTest::addColumn<bool>("resume");
        QTest::addColumn<int>("stallAfter");     // body bytes sent before the server hangs; -1: no headers
        QTest::addColumn<QString>("record");
        // With the limit set to 300 ms, each record reports "0.3 s"; a stall while resuming is
        // logged as a failed resume instead of a stall.
        QTest::newRow("mid-body") << false << 70000 << "WARNING DownloadTask - Download stalled: nothing received for 0.3 s";
        QTest::newRow("before the headers") << false << -1 << "WARNING DownloadTask - Download stalled: nothing received for 0.3 s";
        QTest::newRow("resuming") << true << 1000 << "SEVERE DownloadTask - Resuming the download failed: nothing received for 0.3 s";
    }
    void stalledTransferFails()
    {
        QFETCH(bool, resume);
        QFETCH(int, stallAfter);
        QFETCH(QString, record);
        // The timeout is lowered to 300 ms through the process-wide Deployment, so a stall is
        // detected quickly.
        const Deployment saved = Deployment::current();
        Deployment d = saved;
        d.transferInactivityTimeoutMs = 300;
        Deployment::setCurrent(d);

        TestHttpServer server;
        constexpr qint64 size = 200000;
        HttpResponse hanging = whole(size);
        // stallAfter -1 means no headers at all: the answer is delayed by 600 s instead.
        if (stallAfter >= 0)
            hanging.stallAfter = stallAfter;
        else
            hanging.delayMs = 600000;
        // The HEAD of a resume gets a prompt full answer, so the stall is in the GET.
        server.route("/a", [&](const test::HttpRequest& request) {
            // The HEAD of a resume answers; the transfer itself hangs.
            return request.method == "HEAD" ? whole(size) : hanging;
        });
        // Resuming rows start with the first 5000 bytes already on disk.
        if (resume)
            test::writeFile(path("a.partial"), pattern(0, 5000));
        DownloadManager manager;
        // A limit of one makes "b" wait until the stalled "a" gives up its slot.
        manager.setMaxConcurrentDownloads(1);
        TaskLog log(manager);
        test::LogCapture logs;
        QElapsedTimer clock;
        clock.start();
        manager.addJob(trackJob(server.url("/a"), path("a"), "a"));
        manager.addJob(trackJob(server.url("/b"), path("b"), "b"));  // waits for the slot
        // Served after addJob, since "b" cannot send its request until "a" has freed the slot.
        server.serve("/b", whole(1000));
        QTRY_VERIFY_WITH_TIMEOUT(log.ended() >= 1, kWait);
        // Restored before the checks, because a failing QCOMPARE returns from the function and
        // would otherwise leave the 300 ms timeout in place for later tests.
        Deployment::setCurrent(saved);
        QCOMPARE(log.last(0), QString("failed"));
        // The stall is detected in well under 10 s, far short of the 600 s delay.
        QVERIFY2(clock.elapsed() < 10000, QByteArray::number(clock.elapsed()));
        // Exactly one record, so the stall is reported once.
        QCOMPARE(logs.countContaining(record), 1);
        // What came in stays for the retry to resume from.
        const qint64 expected = resume ? 5000 + stallAfter : std::max(stallAfter, 0);
        // Resuming keeps 5000 + 1000 = 6000 bytes, mid-body keeps 70000, and before the headers
        // std::max(-1, 0) gives an empty partial file.
        QCOMPARE(QFileInfo(path("a.partial")).size(), expected);
        // The slot is free again: the waiting job runs.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("b")), kWait);
    }

    void failedResumeIsLogged()
    {
        TestHttpServer server;
        HttpResponse r = whole(3000);
        // Every request, including the HEAD of the resume, gets 404.
        r.status = 404;
        server.serve("/a", r);
        // A partial file makes the task start with a resume.
        test::writeFile(path("a.partial"), pattern(0, 1000));
        DownloadManager manager;
        TaskLog log(manager);
        test::LogCapture logs;
        run(manager, log, server.url("/a?trackToken=s3cret"), "a");
        QCOMPARE(log.last(0), QString("failed"));
        // Only the HEAD was sent: the failed probe stops the task before any GET.
        QCOMPARE(requestLines(server), QStringList({"HEAD"}));
        QVERIFY(!logs.contains("s3cret"));
        // The failure is logged as a failed resume, and the token stays out of the log.
        QVERIFY(logs.contains("SEVERE DownloadTask - Resuming the download failed"));
        QVERIFY(!QFileInfo::exists(path("a")));
    }

    // A write that fails (a full disk) ends the transfer as failed, whichever way the body reaches
    // the file; what was written before is a correct start of the file.
    void fileThatCannotBeWrittenFails_data()
    {
        // Whether the transfer starts fresh or resumes from a 1000-byte partial file.
        QTest::addColumn<bool>("resume");
        QTest::newRow("fresh") << false;
        QTest::newRow("resumed") << true;
    }

    void fileThatCannotBeWrittenFails()
    {
#ifndef Q_OS_UNIX
        // Skipped where no file size limit can be set.
        QSKIP("needs a file size limit");
#else
        QFETCH(bool, resume);
        TestHttpServer server;
        // A 2 MiB body against a 512 KiB cap on file size.
        constexpr qint64 size = 2 * 1024 * 1024;
        constexpr qint64 limit = 512 * 1024;
        server.serve("/a", whole(size));
        if (resume)
            test::writeFile(path("a.partial"), pattern(0, 1000));
        DownloadManager manager;
        TaskLog log(manager);
        test::LogCapture logs;
        {
            // The cap lasts only for the run, so the checks below read files without it.
            FileSizeLimit full(limit);
            run(manager, log, server.url("/a"), "a");
        }

        QCOMPARE(log.last(0), QString("failed"));
        QVERIFY(!QFileInfo::exists(path("a")));
        // A resume logs a failed resume and a fresh download a failed download, both with "cannot
        // write".
        const QString record = resume ? "SEVERE DownloadTask - Resuming the download failed: cannot write"
                                      : "SEVERE DownloadTask - Download failed: cannot write";
        QVERIFY2(logs.contains(record), qPrintable(logs.lines().join('\n')));
        // A resume keeps its partial file for the next attempt, while a fresh attempt removes it.
        if (resume) {
            // Kept for the next attempt, and only what the server sent, in its place.
            const QByteArray kept = test::readFile(path("a.partial"));
            // At least the 1000 bytes it started with, and no more than the cap allows.
            QVERIFY(kept.size() >= 1000 && kept.size() <= limit);
            // Whatever was written matches the server's body from byte 0.
            QCOMPARE(kept, pattern(0, kept.size()));
        } else {
            QVERIFY(!QFileInfo::exists(path("a.partial")));
        }
#endif
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        // A local file that a file address or a bare path could point at.
        const QString source = QDir::temp().filePath("vorna-local-source.txt");
        QTest::newRow("file") << QUrl::fromLocalFile(source).toString();
        QTest::newRow("file, upper case") << "FILE://" + source;
        QTest::newRow("data") << "data:text/plain,hello";
        QTest::newRow("qrc") << ":/deployment.json";
        QTest::newRow("qrc scheme") << "qrc:/deployment.json";
        QTest::newRow("ftp") << "ftp://127.0.0.1/a";
        QTest::newRow("bare path") << source;
        // An empty address is refused like the rest.
        QTest::newRow("empty") << "";
        QTest::newRow("http without host") << "http:///a";
    }

    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        const QString source = QDir::temp().filePath("vorna-local-source.txt");
        // Writes the local file each test expects to stay unread and unchanged.
        test::writeFile(source, "local secret");
        DownloadManager manager;
        TaskLog log(manager);
        test::LogCapture logs;
        run(manager, log, url, "a");
        // Every address in the table ends as "failed", with the refusal recorded in the log.
        QCOMPARE(log.last(0), QString("failed"));
        QVERIFY(logs.contains("SEVERE DownloadTask - Download refused, not a web address"));
        QVERIFY(!QFileInfo::exists(path("a")));
        QVERIFY(!QFileInfo::exists(path("a.partial")));
        // The local file is still there with its content unchanged.
        QCOMPARE(test::readFile(source), QByteArray("local secret"));
        // Removed by hand, because it lies outside the temporary directory that cleanup deletes.
        QFile::remove(source);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDownloadTransfer)
#include "test_download_transfer.moc"
