#pragma once

#include "core/Dialogs.h"
#include "download/DownloadServiceImpl.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "TestHttpServer.h"

#include <QStringList>

#include <memory>

namespace vorna {
class DatabaseService;
class Settings;
}

#include "RecordingDialogs.h"

namespace vorna::test {

class RecordingAnalytics;

// The real services (analytics, database, conversion, tagging, download) registered afresh in a
// data folder of their own, the store pointed at a loopback server, the settings loaded.
class DownloadEnv {
public:
    // `simultaneous` is the saved number of simultaneous downloads the service starts with.
    explicit DownloadEnv(const QString& name, int simultaneous = 2);
    ~DownloadEnv();
    DownloadEnv(const DownloadEnv&) = delete;
    DownloadEnv& operator=(const DownloadEnv&) = delete;

    TestHttpServer server;
    LogCapture logs;
    std::shared_ptr<RecordingDialogs> dialogs;
    QString dir;    // application data folder
    QString base;   // storage location of the albums
    DownloadServiceImpl* service = nullptr;
    DatabaseService* db = nullptr;
    Settings* settings = nullptr;
    RecordingAnalytics* analytics = nullptr;

    // An album of `tracks` tracks ("Track 1" ...) by "The Band", each served as the FLAC fixture
    // at /files/<albumId>-<n>.flac, with a cover at /cover.jpg. `createdMs` keeps copies apart.
    AlbumPtr makeAlbum(const QString& albumId, const QString& title, int tracks, qint64 createdMs = 1000);
    // Puts albums into the queue, as the awaiting screen does.
    void enqueue(const QList<AlbumPtr>& albums);
    // Waits until nothing is in flight any more (bounded).
    bool settle(int timeoutMs = 30000);
    // The analytics steps told so far, as "<step> <status>", in order.
    QStringList steps() const;
    int stepCount(const QString& step, const QString& status) const;
};

}  // namespace vorna::test
