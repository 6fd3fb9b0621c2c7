#pragma once

#include "core/Registry.h"
#include "download/DownloadQueue.h"
#include "model/ModelTypes.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcorotask.h>

namespace vorna {

// The download queue and the awaiting list with their counters, and the commands on them.
// The screens and the headless mode read the observables below; the lists themselves belong to
// the DownloadQueue, whose signals tell every row that is inserted, removed, moved or changed.
class DownloadService : public Service {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY countsChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY countsChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY countsChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY countsChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(int concurrentDownloads READ concurrentDownloads NOTIFY concurrentDownloadsChanged)
public:
    explicit DownloadService(QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    int awaitingCount() const { return awaitingCount_; }
    int pendingCount() const { return pendingCount_; }
    int activeCount() const { return activeCount_; }
    int doneCount() const { return doneCount_; }
    bool isPaused() const { return isPaused_; }
    int concurrentDownloads() const { return concurrentDownloads_; }

    // The two lists, read-only: they change only through the queue owner.
    const QList<AlbumPtr>& queueList() const { return queue_->queue(); }
    const QList<AlbumPtr>& awaitingList() const { return queue_->awaiting(); }
    DownloadQueue* queue() const { return queue_; }

    // Purchase import.
    virtual QCoro::Task<void> updateOrderProducts(QString token) = 0;
    virtual QCoro::Task<std::optional<QList<AlbumPtr>>> getPurchasedFiles(QStringList tokens) = 0;

    // Queue commands.
    virtual QCoro::Task<void> downloadProducts() = 0;
    virtual QCoro::Task<void> retryAlbum(QString albumId) = 0;
    virtual void refreshListCount() = 0;
    virtual void updateConcurrentDl(int n) = 0;
    virtual QCoro::Task<void> resetState() = 0;
    virtual QCoro::Task<void> removeAlbum(AlbumPtr album) = 0;
    virtual void removeTrack(TrackPtr track) = 0;
    virtual void pauseAllDownloads() = 0;
    virtual void resumeAllDownloads() = 0;
    virtual QCoro::Task<void> clearQueued() = 0;
    virtual QCoro::Task<void> clearFinished() = 0;
    virtual void sortByTitle() = 0;
    virtual QCoro::Task<void> saveHistory() = 0;

    // True while anything may still change a queued album by itself: transfers queued or
    // running, conversions or taggings waiting, automatic retries waiting for their turn.
    virtual bool hasWorkInFlight() const { return false; }

signals:
    void isLoadingChanged();
    void countsChanged();
    void isPausedChanged();
    void concurrentDownloadsChanged();
    // Relayed from the queue owner: rows of the list were inserted, removed or moved.
    void queueListChanged();
    void awaitingListChanged();
    // Relayed from the queue owner: one album changed state, size or one of its tracks or
    // goodies (DownloadQueue::albumTouched).
    void albumChanged(const vorna::AlbumPtr& album);
    // Transfer progress of one track (0.0 to 1.0), for progress displays.
    void trackProgress(const vorna::AlbumPtr& album, const vorna::TrackPtr& track, double progress);

protected:
    void setIsLoading(bool v) { if (isLoading_ != v) { isLoading_ = v; emit isLoadingChanged(); } }
    void setIsPaused(bool v) { if (isPaused_ != v) { isPaused_ = v; emit isPausedChanged(); } }
    void setConcurrentDownloads(int v) { if (concurrentDownloads_ != v) { concurrentDownloads_ = v; emit concurrentDownloadsChanged(); } }
    void setCounts(int awaiting, int pending, int active, int done)
    {
        if (awaiting == awaitingCount_ && pending == pendingCount_ && active == activeCount_ && done == doneCount_)
            return;
        awaitingCount_ = awaiting;
        pendingCount_ = pending;
        activeCount_ = active;
        doneCount_ = done;
        emit countsChanged();
    }

    DownloadQueue* queue_;

private:
    bool isLoading_ = false;
    int awaitingCount_ = 0;
    int pendingCount_ = 0;
    int activeCount_ = 0;
    int doneCount_ = 0;
    bool isPaused_ = false;
    int concurrentDownloads_ = 2;
};

}  // namespace vorna

