#include "download/DownloadManager.h"

#include "core/NetworkAccess.h"
#ifdef VORNA_CURL_TRANSFERS
#include "download/curl/CurlNetworkAccess.h"
#endif

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>

namespace vorna {

namespace {

bool isTerminal(DownloadState state)
{
    return state == DownloadState::finished || state == DownloadState::failed || state == DownloadState::canceled;
}

void removeIfExists(const QString& path, const Logger& log)
{
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.remove())
        log->error("Could not delete {}: {}", path, file.errorString());
}

// The transfers' network: libcurl's with VORNA_CURL_TRANSFERS (the default but on Windows), Qt's
// own otherwise; measured against each other in bench/transfer.
QNetworkAccessManager* transferNetwork(QObject* parent)
{
#ifdef VORNA_CURL_TRANSFERS
    return NetworkAccess::adopt(new CurlNetworkAccess(parent));
#else
    return NetworkAccess::create(parent);
#endif
}

}  // namespace

DownloadManager::DownloadManager(QObject* parent)
    : QObject(parent)
    , network_(transferNetwork(this))
    , log_(getLogger(QStringLiteral("DownloadManager")))
{
}

void DownloadManager::prepareTransfers()
{
#ifdef VORNA_CURL_TRANSFERS
    CurlNetworkAccess::preload();
#endif
}

DownloadManager::~DownloadManager()
{
    // Tasks go first, while the network they abort is still there.
    const auto tasks = findChildren<DownloadTask*>(Qt::FindDirectChildrenOnly);
    for (DownloadTask* task : tasks)
        delete task;
}

void DownloadManager::addJob(DownloadJobPtr job)
{
    if (!job)
        return;
    jobQueue_.append(std::move(job));
    _startNextTasks();
}

void DownloadManager::setMaxConcurrentDownloads(int n)
{
    maxConcurrent_ = n;
    _startNextTasks();
}

DownloadTask* DownloadManager::getTask(const QString& trackId) const
{
    for (DownloadTask* task : activeTasks_) {
        const auto& job = task->job();
        if (job->type == DownloadType::track && job->id && *job->id == trackId)
            return task;
    }
    return nullptr;
}

void DownloadManager::_startNextTasks()
{
    if (jobQueue_.isEmpty() || isPaused_)
        return;
    const qsizetype free = maxConcurrent_ - activeTasks_.size();
    for (qsizetype i = 0; i < free && !jobQueue_.isEmpty(); ++i)
        _startTask(jobQueue_.takeFirst());
}

void DownloadManager::_startTask(DownloadJobPtr job)
{
    auto* task = new DownloadTask(std::move(job), network_, this);
    connect(task, &DownloadTask::stateReported, this,
            [this, task](DownloadState state) { onTaskState(task, state); });
    activeTasks_.append(task);
    emit taskStarted(task);
    task->start();
}

void DownloadManager::onTaskState(DownloadTask* task, DownloadState state)
{
    // A task that has ended stays ended: a late report from an attempt that was still on its way
    // out (a cancel during a resume ends in `failed`) must not revive it.
    if (task->retired_)
        return;
    if (task->dropped_) {
        if (state == DownloadState::canceled) {
            task->setState(DownloadState::canceled);
            retire(task);
        }
        return;
    }
    // While paused the tasks keep the state `paused` whatever their transfers report; a cancel is
    // the exception, so that the cancelled task frees its slot and stays stopped.
    if (isPaused_ && state != DownloadState::canceled)
        return;

    if (state == DownloadState::finished) {
        const auto& job = task->job();
        const auto total = task->totalLength();
        const QFileInfo file(job->path);
        if (total && file.exists() && file.size() != *total) {
            // A file of the wrong size is never announced as finished: it is fetched again.
            log_->warn("{} has {} bytes instead of {}; downloading it again", job->path, file.size(), *total);
            removeIfExists(job->path, log_);
            task->setState(DownloadState::inQueue);
            activeTasks_.removeOne(task);
            retire(task);
            addJob(job);
            return;
        }
    }

    task->setState(state);
    if (isTerminal(state)) {
        activeTasks_.removeOne(task);
        retire(task);
        _startNextTasks();
    }
}

void DownloadManager::retire(DownloadTask* task)
{
    task->retired_ = true;
    if (!task->isRunning())
        task->deleteLater();
}

void DownloadManager::setPaused(bool paused)
{
    if (isPaused_ == paused)
        return;
    isPaused_ = paused;
    emit isPausedChanged(paused);
}

void DownloadManager::pauseAllTasks()
{
    setPaused(true);
    const auto tasks = activeTasks_;
    for (DownloadTask* task : tasks) {
        if (task->state() != DownloadState::finished)
            task->pause();
    }
}

void DownloadManager::resumeAllTasks()
{
    setPaused(false);
    const auto tasks = activeTasks_;
    for (DownloadTask* task : tasks) {
        if (activeTasks_.contains(task) && task->state() == DownloadState::paused)
            task->resume();
    }
    _startNextTasks();
}

void DownloadManager::clearAll()
{
    const auto tasks = activeTasks_;
    activeTasks_.clear();
    for (DownloadTask* task : tasks) {
        // Its own `canceled` report is the last one applied.
        task->dropped_ = true;
        task->cancel();
    }
    // Waiting jobs may have left partial files from an earlier attempt.
    const auto jobs = jobQueue_;
    jobQueue_.clear();
    for (const auto& job : jobs)
        removeIfExists(job->path + QStringLiteral(".partial"), log_);
    setPaused(false);
}

}  // namespace vorna
