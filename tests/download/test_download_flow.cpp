// Albums downloaded end to end: the real manager against loopback, Debian's ffmpeg for the
// conversion and our tagging tool, with the real services registered.

#include "DownloadFixture.h"

#include "core/Deployment.h"

#include "download/DownloadManager.h"
#include "model/GoodieModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"

#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <nlohmann/json.hpp>
#include <qcorotimer.h>

using namespace vorna;
using vorna::test::DownloadEnv;
using vorna::test::HttpRequest;
using vorna::test::HttpResponse;

namespace {

using PS = ProductState;

// The title tag of an audio file as ffprobe reads it back.
QString titleTag(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!p.waitForFinished(30000))
        return {};
    const QJsonObject tags = QJsonDocument::fromJson(p.readAllStandardOutput()).object()
                                 .value(QStringLiteral("format")).toObject().value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        if (it.key().compare(QStringLiteral("title"), Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

int getCount(const vorna::test::TestHttpServer& server, const QByteArray& path)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.method == "GET" && r.path == path;
    return n;
}

QByteArray trackUrlReply(const QString& url)
{
    nlohmann::ordered_json j;
    j["url"] = url.toStdString();
    return QByteArray::fromStdString(j.dump());
}

}  // namespace

class TestDownloadFlow : public QObject {
    Q_OBJECT
private slots:
    void albumEndToEnd()
    {
        DownloadEnv env(QStringLiteral("e2e"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Live: At Home"), 2);
        const QByteArray booklet = vorna::test::TestHttpServer::patternBytes(0, 3000);
        env.server.serve("/static/b.pdf", HttpResponse::text(booklet));
        auto goodie = std::make_shared<GoodieModel>();
        goodie->id = 77;
        goodie->description = QStringLiteral("Digital Booklet");
        goodie->url = env.server.url(QStringLiteral("/static/b.pdf"));
        album->goodies << goodie;
        env.enqueue({album});
        QSignalSpy changed(env.service, &DownloadService::albumChanged);
        QSignalSpy progress(env.service, &DownloadService::trackProgress);
        // Whoever hears of the album's end (the headless run ends on it) finds its save under
        // way; an idle service there let the run end before the save and its caller were done.
        int idleAtTheEnd = 0;
        connect(env.service, &DownloadService::albumChanged, env.service, [&](const AlbumPtr& changedAlbum) {
            if (changedAlbum->currentState == PS::finished && !env.service->hasWorkInFlight())
                ++idleAtTheEnd;
        });

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(album->currentState, PS::finished);
        QCOMPARE(idleAtTheEnd, 0);
        const QString albumFolder = env.base + QStringLiteral("/The Band/Live At Home/");
        QCOMPARE(album->outputFolder.value_or(QString()), albumFolder);
        qint64 total = 0;
        for (int n = 1; n <= 2; ++n) {
            const TrackPtr t = album->tracks[n - 1];
            QCOMPARE(t->currentState, PS::finished);
            const QString file = albumFolder + QStringLiteral("1/%1-Track %1.flac").arg(n);
            QCOMPARE(t->outputFullPath(), file);
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            QCOMPARE(t->size.value_or(QString()), QString::number(QFileInfo(file).size()));
            QCOMPARE(titleTag(file), QStringLiteral("Track %1").arg(n));
            total += QFileInfo(file).size();
        }
        // Cover beside the album, the booklet among the goodies, the originals gone.
        QCOMPARE(vorna::test::readFile(albumFolder + QStringLiteral("folder.jpg")),
                 vorna::test::readFile(vorna::test::coverFixture()));
        QCOMPARE(vorna::test::readFile(albumFolder + QStringLiteral("goodies/Digital Booklet.pdf")), booklet);
        QCOMPARE(goodie->currentState, PS::finished);
        QCOMPARE(goodie->size.value_or(QString()), QStringLiteral("3000"));
        QVERIFY(!QFileInfo::exists(albumFolder + QStringLiteral("original")));
        QCOMPARE(album->size.value_or(QString()), QString::number(total + 3000));

        QCOMPARE(env.service->doneCount(), 1);
        QCOMPARE(env.service->activeCount(), 0);
        QCOMPARE(env.service->pendingCount(), 0);
        QVERIFY(changed.count() > 0);
        QVERIFY(progress.count() > 0);
        for (const char* s : {"Downloading Done", "Adding MetaData Done", "Converting Done", "Finish Done"})
            QCOMPARE(env.steps().count(QString::fromLatin1(s)), 2);

        // What a restart would find.
        const QList<AlbumPtr> saved = env.db->getHistory();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0]->currentState, PS::finished);
        QCOMPARE(saved[0]->tracks[1]->currentState, PS::finished);
        QCOMPARE(saved[0]->size.value_or(QString()), album->size.value_or(QString()));
    }

    void coverSetting_data()
    {
        QTest::addColumn<bool>("coverOn");
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("expectFile");
        QTest::newRow("off") << false << QByteArray() << false;
        QTest::newRow("on") << true << QByteArray() << true;
        QTest::newRow("on, folder.jpg kept") << true << QByteArray("mine") << true;
    }

    void coverSetting()
    {
        QFETCH(bool, coverOn);
        QFETCH(QByteArray, existing);
        QFETCH(bool, expectFile);
        DownloadEnv env(QStringLiteral("cover"));
        env.settings->coverDownload = coverOn;
        AlbumPtr album = env.makeAlbum(QStringLiteral("C1"), QStringLiteral("Covered"), 1);
        const QString albumFolder = env.base + QStringLiteral("/The Band/Covered/");
        if (!existing.isEmpty())
            vorna::test::writeFile(albumFolder + QStringLiteral("folder.jpg"), existing);
        env.enqueue({album});

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(album->currentState, PS::finished);
        QCOMPARE(QFileInfo::exists(albumFolder + QStringLiteral("folder.jpg")), expectFile);
        if (expectFile)
            QCOMPARE(vorna::test::readFile(albumFolder + QStringLiteral("folder.jpg")),
                     existing.isEmpty() ? vorna::test::readFile(vorna::test::coverFixture()) : existing);
        // Gone either way with the originals.
        QVERIFY(!QFileInfo::exists(albumFolder + QStringLiteral("original/folder.jpg")));
    }

    void failingTransferIsRetriedTwiceWithFreshAddresses()
    {
        DownloadEnv env(QStringLiteral("retry"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("R1"), QStringLiteral("Broken"), 1);
        env.server.serve("/files/R1-1.flac", HttpResponse::text("no", 500));
        int fresh = 0;
        env.server.route("/v4/downloader/info/track", [&](const HttpRequest&) {
            ++fresh;
            return HttpResponse::json(trackUrlReply(env.server.url(QStringLiteral("/fresh/%1").arg(fresh))));
        });
        env.server.serve("/fresh/1", HttpResponse::text("no", 503));
        env.server.serve("/fresh/2", HttpResponse::text("no", 503));
        env.enqueue({album});

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(env.steps(), QStringList({"Downloading Retry", "Downloading Retry", "Downloading Failed"}));
        QCOMPARE(env.server.requestCount("/files/R1-1.flac"), 1);
        QCOMPARE(env.server.requestCount("/fresh/1"), 1);
        QCOMPARE(env.server.requestCount("/fresh/2"), 1);
        QCOMPARE(fresh, 2);
        const auto requests = env.server.requests();
        bool tokenAsked = false;
        for (const auto& r : requests)
            tokenAsked |= r.target == "/v4/downloader/info/track?trackToken=tok-R1-1";
        QVERIFY(tokenAsked);
        QCOMPARE(album->tracks[0]->currentState, PS::error);
        QCOMPARE(album->currentState, PS::error);
        QCOMPARE(album->tracks[0]->downloadUrl.value_or(QString()), env.server.url(QStringLiteral("/fresh/2")));
        QCOMPARE(env.db->getHistory().at(0)->currentState, PS::error);

        // The manual retry starts the failed track again (now served).
        env.server.serve("/fresh/2", HttpResponse::file(vorna::test::flacFixture()));
        env.server.unroute("/v4/downloader/info/track");
        QCoro::waitFor(env.service->retryAlbum(album->id));
        QVERIFY(env.settle());
        QCOMPARE(album->currentState, PS::finished);
    }

    // A server that stops sending mid-track frees the slot after the inactivity limit; the track
    // takes the usual retry with a fresh address and finishes from what it already has.
    void stalledTransferIsRetriedWithAFreshAddress()
    {
        DownloadEnv env(QStringLiteral("stall"));
        Deployment d = Deployment::current();
        d.transferInactivityTimeoutMs = 300;
        Deployment::setCurrent(d);
        AlbumPtr album = env.makeAlbum(QStringLiteral("S1"), QStringLiteral("Stalled"), 1);
        HttpResponse hanging = HttpResponse::file(vorna::test::flacFixture());
        hanging.stallAfter = 1000;
        env.server.serve("/files/S1-1.flac", hanging);
        env.server.route("/v4/downloader/info/track", [&](const HttpRequest&) {
            return HttpResponse::json(trackUrlReply(env.server.url(QStringLiteral("/fresh/1"))));
        });
        env.server.serve("/fresh/1", HttpResponse::file(vorna::test::flacFixture()));
        env.enqueue({album});

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());
        QCOMPARE(env.stepCount(QStringLiteral("Downloading"), QStringLiteral("Retry")), 1);
        QVERIFY(env.logs.contains("WARNING DownloadTask - Download stalled: nothing received for 0.3 s"));
        QVERIFY(env.server.requestCount("/fresh/1") >= 1);
        QCOMPARE(album->tracks[0]->currentState, PS::finished);
        QCOMPARE(album->currentState, PS::finished);
    }

    void aTrackIsNeverQueuedTwice()
    {
        DownloadEnv env(QStringLiteral("twice"));
        // Every walk waits a little at the disk check, so walks overlap.
        env.service->setDriveFullCheck([]() -> QCoro::Task<bool> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
            co_return false;
        });
        env.service->setRetryDelay(std::chrono::milliseconds(300));
        AlbumPtr album = env.makeAlbum(QStringLiteral("T1"), QStringLiteral("Twice"), 2);
        // The cover and a booklet are still on their way when the later walks come: a second
        // job for either would resume the first one's partial file while it is being written.
        HttpResponse slowCover = HttpResponse::file(vorna::test::coverFixture());
        slowCover.delayMs = 800;
        env.server.serve("/cover.jpg", slowCover);
        HttpResponse slowBooklet = HttpResponse::text(vorna::test::TestHttpServer::patternBytes(0, 2000));
        slowBooklet.delayMs = 1500;
        env.server.serve("/static/t.pdf", slowBooklet);
        auto booklet = std::make_shared<GoodieModel>();
        booklet->id = 5;
        booklet->description = QStringLiteral("Booklet");
        booklet->url = env.server.url(QStringLiteral("/static/t.pdf"));
        album->goodies << booklet;
        // The first track fails once, then its fresh address works.
        env.server.serve("/files/T1-1.flac", HttpResponse::text("busy", 503));
        env.server.serve("/v4/downloader/info/track",
                         HttpResponse::json(trackUrlReply(env.server.url(QStringLiteral("/files/again.flac")))));
        env.server.serve("/files/again.flac", HttpResponse::file(vorna::test::flacFixture()));
        env.enqueue({album});

        auto first = env.service->downloadProducts();
        auto second = env.service->downloadProducts();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        // A third walk while the failed track waits for its automatic retry.
        QTRY_COMPARE_WITH_TIMEOUT(env.stepCount(QStringLiteral("Downloading"), QStringLiteral("Retry")), 1, 10000);
        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(getCount(env.server, "/files/T1-1.flac"), 1);
        QCOMPARE(getCount(env.server, "/files/again.flac"), 1);
        QCOMPARE(getCount(env.server, "/files/T1-2.flac"), 1);
        QCOMPARE(getCount(env.server, "/cover.jpg"), 1);
        QCOMPARE(getCount(env.server, "/static/t.pdf"), 1);
        QCOMPARE(env.steps().count(QStringLiteral("Downloading Done")), 2);
        QCOMPARE(album->currentState, PS::finished);
        QCOMPARE(booklet->currentState, PS::finished);
        QCOMPARE(vorna::test::readFile(env.base + QStringLiteral("/The Band/Twice/goodies/Booklet.pdf")).size(), 2000);
    }

    void copiesOfOneAlbumDownloadOneFileAtATime()
    {
        DownloadEnv env(QStringLiteral("copies"));
        AlbumPtr first = env.makeAlbum(QStringLiteral("D1"), QStringLiteral("Double"), 2, 1000);
        AlbumPtr second = env.makeAlbum(QStringLiteral("D1"), QStringLiteral("Double"), 2, 2000);
        // The second copy's transfers are slow, so the first copy finishes while they run.
        int served = 0;
        env.server.route("/files/D1-2.flac", [&](const HttpRequest&) {
            HttpResponse r = HttpResponse::file(vorna::test::flacFixture());
            if (++served > 1)
                r.delayMs = 400;
            return r;
        });
        env.enqueue({first, second});
        QSignalSpy limits(env.service, &DownloadService::concurrentDownloadsChanged);

        QCoro::waitFor(env.service->downloadProducts());
        QCOMPARE(env.service->concurrentDownloads(), 1);
        QCOMPARE(env.service->downloadManager()->maxConcurrentDownloads(), 1);
        QVERIFY(env.settle());

        QCOMPARE(first->currentState, PS::finished);
        QCOMPARE(second->currentState, PS::finished);
        QCOMPARE(env.stepCount(QStringLiteral("Downloading"), QStringLiteral("Retry")), 0);
        QCOMPARE(env.service->concurrentDownloads(), 2);
        QCOMPARE(env.service->downloadManager()->maxConcurrentDownloads(), 2);
        QVERIFY(!env.service->concurrencyForced());
        QCOMPARE(limits.count(), 2);
        QVERIFY(!QFileInfo::exists(env.base + QStringLiteral("/The Band/Double/original")));
        QVERIFY(QFileInfo::exists(env.base + QStringLiteral("/The Band/Double/1/2-Track 2.flac")));
    }

    void fullDiskStopsTheAlbum()
    {
        DownloadEnv env(QStringLiteral("full"));
        env.service->setDriveFullCheck([]() -> QCoro::Task<bool> { co_return true; });
        AlbumPtr album = env.makeAlbum(QStringLiteral("F1"), QStringLiteral("Full"), 2);
        env.enqueue({album});

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(env.dialogs->calls, QStringList({"Error: Disk space is insufficient for this download."}));
        QCOMPARE(album->currentState, PS::error);
        for (const auto& t : album->tracks)
            QCOMPARE(t->currentState, PS::error);
        QCOMPARE(env.server.requests().size(), 0);
        QCOMPARE(env.service->pendingCount(), 1);
    }

    // A folder that cannot be made stops only its own album: it ends in error with a SEVERE
    // record, the queue is saved that way, and the next album of the walk still downloads.
    void uncreatableFolderEndsTheAlbumInError()
    {
        DownloadEnv env(QStringLiteral("nofolder"));
        AlbumPtr blocked = env.makeAlbum(QStringLiteral("N1"), QStringLiteral("Blocked"), 1);
        AlbumPtr fine = env.makeAlbum(QStringLiteral("N2"), QStringLiteral("Fine"), 1);
        vorna::test::writeFile(env.base + QStringLiteral("/taken"), "a file");
        blocked->baseFolder = env.base + QStringLiteral("/taken");
        env.enqueue({blocked, fine});

        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle());

        QCOMPARE(blocked->currentState, PS::error);
        QCOMPARE(blocked->tracks[0]->currentState, PS::idle);
        QVERIFY(env.logs.contains(QStringLiteral("SEVERE DownloadService - Album not started")));
        QCOMPARE(fine->currentState, PS::finished);
        QCOMPARE(env.service->pendingCount(), 1);
        QCOMPARE(env.service->doneCount(), 1);
        QVERIFY(!env.service->hasWorkInFlight());
        const QList<AlbumPtr> saved = env.db->getHistory();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0]->currentState, PS::error);
        QCOMPARE(env.server.requests().size(), 2);  // the second album's cover and track only
    }

    void pauseAndResume()
    {
        DownloadEnv env(QStringLiteral("pause"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("P1"), QStringLiteral("Paused"), 1);
        HttpResponse slow = HttpResponse::file(vorna::test::flacFixture());
        slow.bytesPerTick = 1024;
        slow.tickMs = 30;
        env.server.serve("/files/P1-1.flac", slow);
        env.enqueue({album});
        QCoro::waitFor(env.service->downloadProducts());
        QTRY_COMPARE_WITH_TIMEOUT(album->tracks[0]->currentState, PS::downloading, 10000);

        env.service->pauseAllDownloads();
        QVERIFY(env.service->isPaused());
        QTRY_COMPARE_WITH_TIMEOUT(album->tracks[0]->currentState, PS::paused, 10000);
        env.service->resumeAllDownloads();
        QVERIFY(!env.service->isPaused());
        QVERIFY(env.settle());
        QCOMPARE(album->currentState, PS::finished);
    }

    void clearQueuedStopsEverything()
    {
        DownloadEnv env(QStringLiteral("clear"));
        AlbumPtr album = env.makeAlbum(QStringLiteral("Z1"), QStringLiteral("Cleared"), 3);
        HttpResponse slow = HttpResponse::file(vorna::test::flacFixture());
        slow.bytesPerTick = 2048;
        slow.tickMs = 50;
        for (int n = 1; n <= 3; ++n)
            env.server.serve(QStringLiteral("/files/Z1-%1.flac").arg(n).toUtf8(), slow);
        env.enqueue({album});
        env.service->queue()->append(DownloadQueue::List::awaiting,
                                     {env.makeAlbum(QStringLiteral("W1"), QStringLiteral("Waiting"), 1)});
        QCoro::waitFor(env.service->downloadProducts());
        QTRY_COMPARE_WITH_TIMEOUT(album->tracks[0]->currentState, PS::downloading, 10000);

        QCoro::waitFor(env.service->clearQueued());
        QVERIFY(env.settle());

        QVERIFY(env.service->queueList().isEmpty());
        QVERIFY(env.service->awaitingList().isEmpty());
        QVERIFY(env.service->downloadManager()->activeTasks().isEmpty());
        QVERIFY(env.service->downloadManager()->jobQueue().isEmpty());
        QVERIFY(env.db->getHistory().isEmpty());
        QVERIFY(!QFileInfo::exists(album->tracks[0]->downloadFullPath() + QStringLiteral(".partial")));
    }
};

QTEST_GUILESS_MAIN(TestDownloadFlow)
#include "test_download_flow.moc"
