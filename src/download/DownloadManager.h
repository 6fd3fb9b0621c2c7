#pragma once

#include "core/Logger.h"
#include "download/DownloadJob.h"
#include "download/DownloadTask.h"

#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace vorna {

// Runs download jobs first in, first out, at most `maxConcurrentDownloads` at a time. Every task
// that starts is announced once on taskStarted, after it has joined activeTasks and before its
// transfer begins. Paused tasks keep their slots.
//
// While paused, the manager starts nothing and leaves the tasks' observable states alone, with
// one exception: a task cancelled during the pause ends at once (state `canceled`, slot free,
// transfer stopped, partial file gone); its slot is filled when the manager resumes.
// A task that has ended (finished, failed, canceled) stays ended: reports that its attempt
// still sends afterwards are not applied. A finished file whose size differs from the announced
// length is deleted and its job queued again before the state would become `finished`; the old
// task then shows `inQueue` and a new task takes the job.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    explicit DownloadManager(QObject* parent = nullptr);
    ~DownloadManager() override;

    // Readies the transfer library in the background where downloads are about to come (a
    // purchase being imported, the queue being started), so that the first one starts without
    // waiting for it. Does nothing where there is nothing to load.
    static void prepareTransfers();

    void addJob(DownloadJobPtr job);

    // Raising the limit starts waiting jobs at once; lowering it stops nothing.
    void setMaxConcurrentDownloads(int n);
    int maxConcurrentDownloads() const { return maxConcurrent_; }

    // The running task of a track (never a cover or goodie task), or nullptr.
    DownloadTask* getTask(const QString& trackId) const;

    void pauseAllTasks();
    void resumeAllTasks();
    // Cancels every task, forgets every waiting job and removes their partial files.
    void clearAll();

    bool isPaused() const { return isPaused_; }
    const QList<DownloadTask*>& activeTasks() const { return activeTasks_; }
    const QList<DownloadJobPtr>& jobQueue() const { return jobQueue_; }

signals:
    // The task stream.
    void taskStarted(vorna::DownloadTask* task);
    void isPausedChanged(bool paused);

private:
    void _startNextTasks();
    void _startTask(DownloadJobPtr job);
    void onTaskState(DownloadTask* task, DownloadState state);
    void retire(DownloadTask* task);
    void setPaused(bool paused);

    QNetworkAccessManager* network_;
    Logger log_;
    int maxConcurrent_ = 2;
    bool isPaused_ = false;
    QList<DownloadJobPtr> jobQueue_;
    QList<DownloadTask*> activeTasks_;
};

}  // namespace vorna
