// Puts ALBUMS finished albums of TRACKS tracks each into the queue stored in a data folder (the
// albums of bench/history), keeping the settings already there, so that the program finds them
// when it starts. usage: bench_scale_store DATA_FOLDER [ALBUMS=500] [TRACKS=20]

#include "analytics/AnalitycsServiceImpl.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Globals.h"
#include "download/DownloadServiceImpl.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <qcorotask.h>

#include <spdlog/spdlog.h>

#include <cstdio>

using namespace vorna;

namespace {

AlbumPtr makeAlbum(int index, int tracks)
{
    wire::Album a;
    a.id = QStringLiteral("AL%1").arg(index);
    a.title = QStringLiteral("Album number %1").arg(index);
    a.releasedAt = 1500000000;
    a.tracksCount = tracks;
    a.artists = {wire::Composer{QStringLiteral("Some Orchestra")}, wire::Composer{QStringLiteral("A Conductor")}};
    a.image.large = QStringLiteral("https://img.example/covers/%1/large.jpg").arg(index);
    a.genre.name = QStringLiteral("Classical");
    a.genre.path = {1, 12, 123};
    wire::Purchase p;
    p.bitDepth = 24;
    p.samplingRate = 96000;
    p.id = *a.id;
    AlbumPtr album = AlbumModel::create(a, 1, QStringLiteral("FLAC"), QStringLiteral("/music"), {}, p, 1000 + index);
    album->currentState = ProductState::finished;
    album->outputFolder = QStringLiteral("/music/Some Orchestra/Album number %1/").arg(index);
    album->downloadFolder = *album->outputFolder + QStringLiteral("original");
    for (int n = 1; n <= tracks; ++n) {
        wire::Track t;
        t.id = index * 100 + n;
        t.title = QStringLiteral("Movement %1").arg(n);
        t.work = QStringLiteral("Symphony No. %1").arg(index % 9 + 1);
        t.isrc = QStringLiteral("XX-ABC-23-%1").arg(t.id.value(), 5, 10, QLatin1Char('0'));
        t.trackDisc = 1;
        t.trackPosition = n;
        t.album.id = a.id;
        t.performer.name = QStringLiteral("Some Orchestra");
        t.composer.name = QStringLiteral("A Composer");
        t.copyright = QStringLiteral("(P) 2017 Some Label");
        auto track = TrackModel::create(t, QStringLiteral("Some Orchestra,A Conductor"),
                                        QStringLiteral("https://files.example/%1/%2.flac?sig=abcdef0123456789").arg(index).arg(n),
                                        QStringLiteral("trk-token-%1-%2").arg(index).arg(n), QStringLiteral(".flac"),
                                        QStringLiteral("FLAC"), album->genre, album->releaseDate, p);
        track->currentState = ProductState::finished;
        track->size = QStringLiteral("31457280");
        track->downloadFolder = album->downloadFolder;
        track->outputFolder = *album->outputFolder + QStringLiteral("1/");
        track->downloadFilename = QStringLiteral("%1-Symphony No. 1Movement %1.flac").arg(n);
        album->tracks.append(track);
    }
    return album;
}

}  // namespace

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

    supportDirectoryPath = args[1];
    auto& registry = Registry::instance();
    registry.lazyPut(QStringLiteral("DatabaseService"), [] { return new DatabaseServiceImpl; });
    registry.lazyPut(QStringLiteral("AnalitycsService"), [] { return new AnalitycsServiceImpl; });
    registry.lazyPut(QStringLiteral("AudioConvertService"), [] { return new AudioConvertServiceImpl; });
    registry.lazyPut(QStringLiteral("DownloadService"), [] { return new DownloadServiceImpl; });
    auto* db = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    QCoro::waitFor(db->getSettings());
    auto* service = registry.find<DownloadServiceImpl>(QStringLiteral("DownloadService"));

    QList<AlbumPtr> finished;
    for (int i = 0; i < albums; ++i)
        finished.append(makeAlbum(i, tracks));
    service->queue()->append(DownloadQueue::List::queue, finished);
    QCoro::waitFor(service->saveHistory());
    registry.clear();
    KeyValueStore::closeAll();
    const QFileInfo store(QDir(args[1]).filePath(QStringLiteral("downloader.gs")));
    std::printf("%d albums of %d tracks, store %lld bytes\n", albums, tracks, static_cast<long long>(store.size()));
    return store.exists() ? 0 : 1;
}
