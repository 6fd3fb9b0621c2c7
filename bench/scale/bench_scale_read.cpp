// The two steps of the start-up that grow with the queue, timed alone: opening the store (reading
// and parsing its file) and reading the stored queue into albums, each with its wall time and the
// CPU time of the whole process (the reading threads included). CPU time moves far less than wall
// time on a machine shared with other work. usage: bench_scale_read DATA_FOLDER
// (DATA_FOLDER holds downloader.gs, e.g. one filled by bench_scale_store). Start it several
// times: every run is a process of its own, with fresh memory, as a start is.

#include "model/AlbumModel.h"
#include "model/History.h"
#include "persistence/KeyValueStore.h"

#include <QCoreApplication>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <ctime>

using namespace vorna;

namespace {

double milliseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::warn);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_scale_read DATA_FOLDER\n");
        return 2;
    }
    const double wall0 = milliseconds(CLOCK_MONOTONIC);
    const double cpu0 = milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto store = KeyValueStore::open(QString::fromLocal8Bit(argv[1]), QStringLiteral("downloader"));
    const double wall1 = milliseconds(CLOCK_MONOTONIC);
    const double cpu1 = milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const KeyValueStore::Json* history = store->peek(QStringLiteral("history"));
    const QList<AlbumPtr> albums = history && history->is_string()
        ? History::albumsFromStoredUtf8(history->get_ref<const std::string&>())
        : QList<AlbumPtr>();
    const double wall2 = milliseconds(CLOCK_MONOTONIC);
    const double cpu2 = milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    qsizetype tracks = 0;
    for (const AlbumPtr& album : albums)
        tracks += album->tracks.size();
    std::printf("store %.1f ms (CPU %.1f ms), queue %.1f ms (CPU %.1f ms), %lld albums, %lld tracks\n", wall1 - wall0,
                cpu1 - cpu0, wall2 - wall1, cpu2 - cpu1, static_cast<long long>(albums.size()),
                static_cast<long long>(tracks));
    return 0;
}
