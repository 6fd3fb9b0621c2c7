#pragma once

#include "convert/AudioConvertService.h"
#include "core/Logger.h"
#include "download/DownloadJob.h"
#include "download/DownloadService.h"
#include "download/RetryPolicy.h"
#include "model/ProductState.h"
#include "wire/WireRecords.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include <qcorotask.h>

namespace vorna {

class AnalitycsService;
class DatabaseService;
class DownloadManager;
class DownloadTask;
class HistoryWriter;
class Settings;

// The download flow: imports purchases into the awaiting list, hands every file of a queued
// album to the download manager, follows each task, sends finished tracks through conversion and
// tagging, retries failed transfers, derives each album's state and keeps the queue saved.
// The lists belong to the queue owner (DownloadService::queue()); this class tells it every
// change it makes to an album.
//
// Files: DownloadServiceImpl.cpp (walk, task events, album states, commands),
// DownloadServiceFiles.cpp (folders, cover, goodies, tags), DownloadServiceImport.cpp (import).
class DownloadServiceImpl : public DownloadService {
    Q_OBJECT
public:
    explicit DownloadServiceImpl(QObject* parent = nullptr);
    ~DownloadServiceImpl() override;

    void onInit() override;

    // ---- purchase import
    QCoro::Task<void> updateOrderProducts(QString token) override;
    QCoro::Task<std::optional<QList<AlbumPtr>>> getPurchasedFiles(QStringList tokens) override;
    // Store requests; both throw on transport, status and reading errors.
    QCoro::Task<std::optional<QList<wire::Token>>> _getPurchaseData(QStringList tokens);
    QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens);

    // ---- queue commands
    QCoro::Task<void> downloadProducts() override;
    QCoro::Task<void> downloadProduct(AlbumPtr album);
    // True when a job was queued for the track.
    QCoro::Task<bool> downloadFile(AlbumPtr album, TrackPtr track);
    QCoro::Task<void> retryDownload(AlbumPtr album, TrackPtr track);
    QCoro::Task<void> retryAlbum(QString albumId) override;
    QCoro::Task<void> trackConverted(ConvertJob job);
    void refreshListCount() override;
    void updateConcurrentDl(int n) override;
    QCoro::Task<void> resetState() override;
    QCoro::Task<void> removeAlbum(AlbumPtr album) override;
    void removeTrack(TrackPtr track) override;
    void pauseAllDownloads() override;
    void resumeAllDownloads() override;
    QCoro::Task<void> clearQueued() override;
    QCoro::Task<void> clearFinished() override;
    void sortByTitle() override;
    QCoro::Task<void> saveHistory() override;
    bool hasWorkInFlight() const override;

    // Follows one task of the manager until it ends.
    void downloadStateChanged(DownloadTask* task);

    // ---- folders (created), cover, goodies, tags
    QCoro::Task<QString> getDestinationFolderPath(AlbumPtr album, TrackPtr track = {});
    QCoro::Task<QString> getDownloadFolderPath(AlbumPtr album);
    QCoro::Task<void> downloadCover(AlbumPtr album);
    QCoro::Task<void> downloadGoodies(AlbumPtr album);
    QCoro::Task<bool> writeTags(AlbumPtr album, TrackPtr track, QString convertedPath);

    // The album's state by the rules of its parts; an album found finished also gives up its
    // "original" folder (_removeOriginals).
    ProductState _getAlbumState(AlbumModel& album);
    QCoro::Task<void> _refreshAlbumState(AlbumPtr album);

    DownloadManager* downloadManager() const { return manager_; }
    HistoryWriter* historyWriter() const { return history_; }
    bool concurrencyForced() const { return concurrencyForced_; }
    int savedConcurrency() const { return savedConcurrency_; }
    RetryPolicy& retryPolicy() { return retryPolicy_; }

    // ---- seams for tests
    void setRetryDelay(std::chrono::milliseconds delay) { retryPolicy_.setDelay(delay); }
    void setDriveFullCheck(std::function<QCoro::Task<bool>()> check) { driveFullCheck_ = std::move(check); }

signals:
    // An import has ended; `added` albums went to the awaiting list (the home screen switches
    // its menu to the queue on this). A reply that matched nothing ends with 0.
    void importFinished(int added);
    // An import could not be read (the error dialog has been shown and closed); nothing was
    // added and the menu stays where it is.
    void importFailed();

private:
    Settings* settingsRecord() const;
    bool coverDownloadOn() const;
    bool goodiesDownloadOn() const;
    void step(const TrackModel& track, const QString& stepName, const QString& status);
    QCoro::Task<bool> queueTrack(AlbumPtr album, TrackPtr track, bool claimHeld);
    QCoro::Task<void> onTaskState(DownloadJobPtr job, DownloadState state);
    QCoro::Task<void> retryTrack(AlbumPtr album, TrackPtr track, bool claimHeld);

    // Queues a cover or goodie job unless a job for the same file is queued or running already:
    // a second task would resume the first one's ".partial" while it is still being written.
    bool queueFileJob(DownloadJobPtr job);

    // The last step of an album finishing: its "original" folder (raw downloads and the cover
    // copy used for tagging) goes, unless a copy of the album still works in it.
    void _removeOriginals(const AlbumModel& album);

    // Work on one album that failed with an exception: logged at SEVERE, the album ends in
    // error and the queue is saved.
    void failAlbum(const AlbumPtr& album);
    QCoro::Task<void> guardAlbum(QCoro::Task<void> work, AlbumPtr album, QString what);
    void spawnForAlbum(QCoro::Task<void> work, const AlbumPtr& album, QString what);

    // Claims of tracks that have a job queued, or are about to: "albumId/trackId".
    static QString trackKey(const AlbumModel& album, const TrackModel& track);
    bool isClaimed(const AlbumModel& album, const TrackModel& track) const;
    void claim(const AlbumModel& album, const TrackModel& track);
    void releaseClaim(const AlbumModel& album, const TrackModel& track);

    Logger log_;
    DatabaseService* db_ = nullptr;
    AnalitycsService* analytics_ = nullptr;
    AudioConvertService* converter_ = nullptr;
    DownloadManager* manager_ = nullptr;

    bool sortAscending_ = false;
    bool concurrencyForced_ = false;
    int savedConcurrency_ = 2;

    // One file is never fetched by two tasks. Tracks by their ids, claimed before their folders
    // are made (copies of one album share their track paths and take turns); covers and goodies
    // by their destination files, while their job is queued or running.
    QSet<QString> liveTracks_;
    QSet<QString> liveFiles_;

    // Keeps each queued album's stored text and shares one store write among close saves.
    HistoryWriter* history_ = nullptr;

    RetryPolicy retryPolicy_;
    std::function<QCoro::Task<bool>()> driveFullCheck_;
};

}  // namespace vorna
