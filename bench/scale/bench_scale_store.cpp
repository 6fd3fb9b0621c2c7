// Puts ALBUMS finished albums of TRACKS tracks each into the queue stored in a data folder (the
// albums of bench/history), keeping the settings already there, so that the program finds them
// when it starts. usage: bench_scale_store DATA_FOLDER [ALBUMS=500] [TRACKS=20]

#include "BenchQueue.h"

#include "persistence/KeyValueStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <qcorotask.h>

#include <spdlog/spdlog.h>

#include <cstdio>

using namespace vorna;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::warn);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo(args[1]).isDir()) {
        std::fprintf(stderr, "usage: bench_scale_store DATA_FOLDER [ALBUMS=500] [TRACKS=20]\n");
        return 2;
    }
    const int albums = args.size() > 2 ? args[2].toInt() : 500;
    const int tracks = args.size() > 3 ? args[3].toInt() : 20;

    auto* service = bench::startServices(args[1]);

    QList<AlbumPtr> finished;
    for (int i = 0; i < albums; ++i)
        finished.append(bench::makeAlbum(i, tracks, ProductState::finished));
    service->queue()->append(DownloadQueue::List::queue, finished);
    QCoro::waitFor(service->saveHistory());
    Registry::instance().clear();
    KeyValueStore::closeAll();
    const QFileInfo store(QDir(args[1]).filePath(QStringLiteral("downloader.gs")));
    std::printf("%d albums of %d tracks, store %lld bytes\n", albums, tracks, static_cast<long long>(store.size()));
    return store.exists() ? 0 : 1;
}
