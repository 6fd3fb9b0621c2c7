#pragma once

// What the queue benchmarks share: a classical album as the purchase import leaves it (long
// titles, composers, addresses and tokens, so that its stored form has a realistic size), the
// services they run over, and the process's CPU time.

#include "analytics/AnalitycsServiceImpl.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "download/DownloadServiceImpl.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseServiceImpl.h"

#include <qcorotask.h>

#include <ctime>

namespace vorna::bench {

inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Album `index` with `tracks` tracks of 30 MiB each, every one in `state` (tracks of an
// unfinished album wait as idle).
inline AlbumPtr makeAlbum(int index, int tracks, ProductState state)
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
    album->currentState = state;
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
        track->currentState = state == ProductState::finished ? ProductState::finished : ProductState::idle;
        track->size = QStringLiteral("31457280");
        track->downloadFolder = album->downloadFolder;
        track->outputFolder = *album->outputFolder + QStringLiteral("1/");
        track->downloadFilename = QStringLiteral("%1-Symphony No. 1Movement %1.flac").arg(n);
        album->tracks.append(track);
    }
    return album;
}

// The program's services over the data folder `dir` (the process's application data folder from
// here on), their settings read: the download service, ready for a queue.
inline DownloadServiceImpl* startServices(const QString& dir)
{
    supportDirectoryPath = dir;
    auto& registry = Registry::instance();
    registry.lazyPut(QStringLiteral("DatabaseService"), [] { return new DatabaseServiceImpl; });
    registry.lazyPut(QStringLiteral("AnalitycsService"), [] { return new AnalitycsServiceImpl; });
    registry.lazyPut(QStringLiteral("AudioConvertService"), [] { return new AudioConvertServiceImpl; });
    registry.lazyPut(QStringLiteral("DownloadService"), [] { return new DownloadServiceImpl; });
    auto* db = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    QCoro::waitFor(db->getSettings());
    return registry.find<DownloadServiceImpl>(QStringLiteral("DownloadService"));
}

}  // namespace vorna::bench
