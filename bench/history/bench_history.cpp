// What one track state change costs the download service while the queue holds many finished
// albums, against the same change with nothing else in the queue.
//
// Each change does what a task report does: the track and its album change, the album is
// announced, and its state is recomputed and saved (not awaited: reports do not wait for each
// other). Changes arrive either paced (one every few milliseconds, as transfers report) or in
// bursts (many in one turn of the event loop). The CPU time of the whole process over the run,
// including the store's own encoding and file writes, is divided by the number of changes.
//
// usage: bench_history [albums=500] [tracks=20] [changes=400] [paceMs=5]

#include "BenchQueue.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "analytics/MixpanelClient.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "download/DownloadServiceImpl.h"
#include "download/HistoryWriter.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <qcorotask.h>
#include <qcorotimer.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <ctime>

using namespace vorna;

namespace {

using bench::cpuSeconds;
using bench::makeAlbum;

struct Result {
    double cpuPerChangeUs = 0;
    qint64 writes = 0;
    qint64 serializations = 0;
    qint64 historyBytes = 0;
};

enum class Mode { cached, naive };

// One run in a fresh data folder with freshly built services.
Result run(const QString& dir, int finishedAlbums, int tracks, int changes, int paceMs, int burst, Mode mode)
{
    auto& registry = Registry::instance();
    registry.clear();
    KeyValueStore::closeAll();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    auto* service = bench::startServices(dir);
    auto* db = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));

    QList<AlbumPtr> finished;
    for (int i = 0; i < finishedAlbums; ++i)
        finished.append(makeAlbum(i, tracks, ProductState::finished));
    service->queue()->append(DownloadQueue::List::queue, finished);
    AlbumPtr active = makeAlbum(99999, tracks, ProductState::pending);
    service->queue()->append(DownloadQueue::List::queue, {active});
    QCoro::waitFor(service->saveHistory());
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(200)));

    HistoryWriter* writer = service->historyWriter();
    const qint64 serializations0 = writer->serializations();
    const qint64 writes0 = writer->writes();
    int naiveWrites = 0;

    static const ProductState cycle[] = {ProductState::pending, ProductState::downloading, ProductState::paused,
                                         ProductState::downloading};
    int done = 0;
    auto change = [&] {
        const TrackPtr& t = active->tracks[done % tracks];
        t->currentState = cycle[(done / tracks) % 4];
        active->currentState = t->currentState;
        if (mode == Mode::cached) {
            service->queue()->notifyTrack(active, t, DownloadQueue::Change::State);
            service->_refreshAlbumState(active);
        } else {
            // What every change cost before: the whole queue serialized again each time.
            active->currentState = service->_getAlbumState(*active);
            db->saveHistory(service->queueList());
            ++naiveWrites;
            service->refreshListCount();
        }
        ++done;
    };

    const double cpu0 = cpuSeconds();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (int i = 0; i < burst && done < changes; ++i)
            change();
        if (done >= changes)
            timer.stop();
    });
    timer.start(paceMs);
    QDeadlineTimer deadline(600000);
    while ((timer.isActive() || service->hasWorkInFlight()) && !deadline.hasExpired())
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(1)));
    KeyValueStore::closeAll();  // pending file writes count too
    const double cpu = cpuSeconds() - cpu0;

    Result r;
    r.cpuPerChangeUs = cpu / changes * 1e6;
    r.writes = mode == Mode::cached ? writer->writes() - writes0 : naiveWrites;
    r.serializations = mode == Mode::cached ? writer->serializations() - serializations0 : qint64(naiveWrites) * (finishedAlbums + 1);
    r.historyBytes = QFileInfo(dir + QStringLiteral("/downloader.gs")).size();
    registry.clear();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::warn);
    const QStringList args = app.arguments();
    const int albums = args.size() > 1 ? args[1].toInt() : 500;
    const int tracks = args.size() > 2 ? args[2].toInt() : 20;
    const int changes = args.size() > 3 ? args[3].toInt() : 400;
    const int paceMs = args.size() > 4 ? args[4].toInt() : 5;

    QTemporaryDir tmp;
    const QString dir = tmp.path();
    std::printf("%-28s %-7s %14s %8s %10s %12s\n", "scenario", "queue", "CPU/change us", "writes", "album-ser", "store bytes");
    struct Case {
        const char* name;
        int pace;
        int burst;
        Mode mode;
    };
    const Case cases[] = {
        {"paced, cached texts", paceMs, 1, Mode::cached},
        {"burst of 20, cached texts", paceMs * 20, 20, Mode::cached},
        {"paced, whole queue each", paceMs, 1, Mode::naive},
    };
    for (const Case& c : cases) {
        for (int queue : {0, albums}) {
            if (c.mode == Mode::naive && queue == albums && changes > 100) {
                // The old way is slow enough that fewer changes tell the story.
                const Result r = run(dir, queue, tracks, 100, c.pace, c.burst, c.mode);
                std::printf("%-28s %-7d %14.1f %8lld %10lld %12lld\n", c.name, queue, r.cpuPerChangeUs,
                            (long long)r.writes, (long long)r.serializations, (long long)r.historyBytes);
                continue;
            }
            const Result r = run(dir, queue, tracks, changes, c.pace, c.burst, c.mode);
            std::printf("%-28s %-7d %14.1f %8lld %10lld %12lld\n", c.name, queue, r.cpuPerChangeUs, (long long)r.writes,
                        (long long)r.serializations, (long long)r.historyBytes);
        }
    }
    return 0;
}
