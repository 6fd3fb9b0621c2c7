#pragma once

#include "convert/AudioConvertService.h"
#include "core/Logger.h"
#include "download/DownloadJob.h"
#include "download/DownloadService.h"
#include "model/ProductState.h"
#include "wire/WireRecords.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace vorna {

class AnalitycsService;
class DatabaseService;
class DownloadManager;
class DownloadTask;
class HistoryWriter;
class Settings;

// The download queue and the awaiting list: imports purchases, hands every file of a queued
// album to the download manager, follows each task, sends finished tracks through conversion and
// tagging, retries failed transfers, derives each album's state and keeps the queue saved.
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

    // ---- naming
    QString replaceTags(const QString& tmpl, const AlbumModel& album, const TrackModel* track) const;
    QString getValidFilename(const QString& name) const;
    // Create the folder they return.
    QCoro::Task<QString> getDestinationFolderPath(AlbumPtr album, TrackPtr track = {});
    QCoro::Task<QString> getDownloadFolderPath(AlbumPtr album);

    // ---- cover, goodies, tags
    QCoro::Task<void> downloadCover(AlbumPtr album);
    QCoro::Task<void> downloadGoodies(AlbumPtr album);
    QCoro::Task<bool> writeTags(AlbumPtr album, TrackPtr track, QString convertedPath);

    ProductState _getAlbumState(AlbumModel& album);
    QCoro::Task<void> _refreshAlbumState(AlbumPtr album);

    DownloadManager* downloadManager() const { return manager_; }
    HistoryWriter* historyWriter() const { return history_; }
    bool concurrencyForced() const { return concurrencyForced_; }
    int savedConcurrency() const { return savedConcurrency_; }

    // Any change made to a queued album outside this service must be announced with
    // albumChanged, so that the next save writes it (stored texts are kept per album).
    void markAlbumChanged(const AlbumPtr& album);

    // ---- seams for tests
    void setRetryDelay(std::chrono::milliseconds delay) { retryDelay_ = delay; }
    void setDriveFullCheck(std::function<QCoro::Task<bool>()> check) { driveFullCheck_ = std::move(check); }

signals:
    // An import has ended; `added` albums went to the awaiting list (the home screen switches
    // its menu to the queue on this).
    void importFinished(int added);

private:
    Settings* settingsRecord() const;
    bool coverDownloadOn() const;
    bool goodiesDownloadOn() const;
    void step(const TrackModel& track, const QString& stepName, const QString& status);
    void publishAlbum(const AlbumPtr& album);
    QCoro::Task<bool> queueTrack(AlbumPtr album, TrackPtr track, bool claimHeld);
    QCoro::Task<void> onTaskState(DownloadJobPtr job, DownloadState state);
    QCoro::Task<void> retryTrack(AlbumPtr album, TrackPtr track, bool claimHeld);
    bool originalFolderInUse(const AlbumModel& album) const;
    void releaseClaim(const TrackModel* track) { liveTracks_.remove(track); }

    Logger log_;
    DatabaseService* db_ = nullptr;
    AnalitycsService* analytics_ = nullptr;
    AudioConvertService* converter_ = nullptr;
    DownloadManager* manager_ = nullptr;

    bool sortAscending_ = false;
    bool concurrencyForced_ = false;
    int savedConcurrency_ = 2;

    // Tracks that a job is queued for, or about to be: one file is never fetched by two tasks.
    QSet<const TrackModel*> liveTracks_;

    // Keeps each queued album's stored text and shares one store write among close saves.
    HistoryWriter* history_ = nullptr;

    std::chrono::milliseconds retryDelay_{5000};
    std::function<QCoro::Task<bool>()> driveFullCheck_;
};

}  // namespace vorna
