// What the downloads screen costs the window: with a queue of many albums and a few transfers
// reporting progress, the CPU the whole process spends per second with the page on screen, beside
// the same run with the page never shown; and the frame times while the list scrolls from top to
// bottom.
//
// Progress comes as the download manager reports it: every running transfer announces its share
// every `tickMs` (a fast loopback transfer reports far more often than a screen can show). The
// queue, its owner and the list models are the program's own; only the transfers are played.
//
// usage: bench_ui [albums=500] [tracks=20] [transfers=5] [seconds=10] [tickMs=5]

#include "BenchQueue.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "download/DownloadServiceImpl.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "ui/app/MyApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <qcorotask.h>
#include <qcorotimer.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace vorna;

namespace {

using bench::cpuSeconds;

AlbumPtr makeAlbum(int index, int tracks)
{
    wire::Album a;
    a.id = QStringLiteral("AL%1").arg(index);
    a.title = QStringLiteral("Album number %1").arg(index);
    a.releasedAt = 1500000000;
    a.tracksCount = tracks;
    a.artists = {wire::Composer{QStringLiteral("Some Orchestra")}};
    a.genre.name = QStringLiteral("Classical");
    wire::Purchase p;
    p.bitDepth = 24;
    p.samplingRate = 96000;
    p.id = *a.id;
    AlbumPtr album = AlbumModel::create(a, 1, QStringLiteral("FLAC"), QStringLiteral("/music"), {}, p, 1000 + index);
    album->currentState = ProductState::pending;
    album->size = QString::number(qint64(tracks) * 31457280);
    album->isExpanded = true;
    for (int n = 1; n <= tracks; ++n) {
        wire::Track t;
        t.id = index * 100 + n;
        t.title = QStringLiteral("Movement %1").arg(n);
        t.trackDisc = 1;
        t.trackPosition = n;
        t.album.id = a.id;
        t.performer.name = QStringLiteral("Some Orchestra");
        auto track = TrackModel::create(t, QStringLiteral("Some Orchestra"), QStringLiteral("https://files.example/%1.flac").arg(n),
                                        QStringLiteral("tok-%1-%2").arg(index).arg(n), QStringLiteral(".flac"),
                                        QStringLiteral("FLAC"), album->genre, album->releaseDate, p);
        track->currentState = ProductState::pending;
        track->size = QStringLiteral("31457280");
        album->tracks.append(track);
    }
    return album;
}

struct Frames {
    double median = 0;
    double p95 = 0;
    double worst = 0;
    int count = 0;
};

Frames summarize(QList<double> ms)
{
    Frames f;
    if (ms.isEmpty())
        return f;
    std::sort(ms.begin(), ms.end());
    f.count = int(ms.size());
    f.median = ms.at(ms.size() / 2);
    f.p95 = ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.95)));
    f.worst = ms.last();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    spdlog::set_level(spdlog::level::warn);
    const QStringList args = app.arguments();
    const int albums = args.size() > 1 ? args[1].toInt() : 500;
    const int tracks = args.size() > 2 ? args[2].toInt() : 20;
    const int transfers = args.size() > 3 ? args[3].toInt() : 5;
    const int seconds = args.size() > 4 ? args[4].toInt() : 10;
    const int tickMs = args.size() > 5 ? args[5].toInt() : 5;
    const bool shown = qEnvironmentVariable("BENCH_UI_WINDOW", QStringLiteral("shown")) == QLatin1String("shown");

    QTemporaryDir tmp;
    auto* service = bench::startServices(tmp.path());

    QList<AlbumPtr> queue;
    for (int i = 0; i < albums; ++i)
        queue.append(makeAlbum(i, tracks));
    service->queue()->append(DownloadQueue::List::queue, queue);
    // The running transfers: the first tracks of the first album, as the queue starts them.
    QList<TrackPtr> running;
    AlbumPtr first = queue.constFirst();
    first->currentState = ProductState::downloading;
    for (int i = 0; i < transfers && i < first->tracks.size(); ++i) {
        first->tracks[i]->currentState = ProductState::downloading;
        service->queue()->notifyTrack(first, first->tracks[i], DownloadQueue::Change::State);
        running.append(first->tracks[i]);
    }
    service->queue()->notifyAlbum(first, DownloadQueue::Change::State);
    service->refreshListCount();

    QQmlApplicationEngine engine;
    ui::setUpEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Vorna\nWindow { width: 1200; height: 800; color: Theme.color(AppColor.background)\n"
                      "  DownloadsView { anchors.fill: parent } }",
                      QUrl::fromLocalFile(tmp.path() + QStringLiteral("/ui.qml")));
    if (component.isError()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    if (shown)
        window->show();
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("albumList"));
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(1500)));  // settle: first frames, fonts

    // Progress: every transfer moves on by a little every tick and starts over when it is done.
    double share = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        share = share >= 1.0 ? 0.0 : share + 0.0005;
        for (const TrackPtr& t : std::as_const(running))
            service->queue()->notifyProgress(first, t, share);
    });

    int frames = 0;
    QList<double> frameMs;
    QElapsedTimer frameClock;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        ++frames;
        if (frameClock.isValid())
            frameMs.append(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.restart();
    });

    ticks.start(tickMs);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QCoro::waitFor(QCoro::sleepFor(std::chrono::seconds(seconds)));
    const double cpu = cpuSeconds() - cpu0;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const int progressFrames = frames;
    // The renderer the frames were drawn with: Qt Quick's software renderer or OpenGL (llvmpipe,
    // Mesa's emulation on the processor, on a machine without a graphics device).
    const char* renderer = !shown ? "-"
                           : window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                                           : "opengl";
    std::printf("%-8s progress: %.1f %% of a core (%.3f s CPU in %.2f s), %d frames, renderer %s\n",
                shown ? "shown" : "hidden", 100.0 * cpu / elapsed, cpu, elapsed, progressFrames, renderer);

    if (shown && list) {
        // Scrolling: the list from top to bottom at an even speed, progress still coming.
        frameMs.clear();
        frameClock.invalidate();
        const double end = list->property("contentHeight").toDouble() - list->height();
        QElapsedTimer scroll;
        scroll.start();
        const double scrollMs = seconds * 1000.0;
        QTimer step;
        QObject::connect(&step, &QTimer::timeout, [&] {
            const double t = std::min(1.0, double(scroll.elapsed()) / scrollMs);
            list->setProperty("contentY", t * std::max(0.0, end));
            window->update();
        });
        step.start(4);
        QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(qint64(scrollMs))));
        step.stop();
        const Frames f = summarize(frameMs);
        std::printf("scroll   frames: %d, median %.1f ms, 95th %.1f ms, worst %.1f ms (content %.0f px)\n", f.count,
                    f.median, f.p95, f.worst, end);
    }
    ticks.stop();
    delete window;
    Registry::instance().clear();
    KeyValueStore::closeAll();
    return 0;
}
