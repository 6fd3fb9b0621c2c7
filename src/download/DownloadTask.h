#pragma once

#include "core/Logger.h"
#include "download/DownloadJob.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorna {

class DownloadManager;

// One transfer of one job into its file, through "<path>.partial". A task reports its life on
// the state stream (stateReported, delivered after the reporting code has returned to the event
// loop, in order); the manager listens there and writes the observable `state`, which is what
// everybody else watches (stateChanged).
//
// Lifetime: the manager owns its tasks. A task that has left the manager's active list is deleted
// (deleteLater) once its last attempt has ended; keep the job (a shared pointer) rather than the
// task across a wait, or hold the task in a QPointer.
class DownloadTask : public QObject {
    Q_OBJECT
    Q_PROPERTY(vorna::DownloadState state READ state NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
public:
    using ProgressCallback = std::function<void(double)>;

    DownloadTask(DownloadJobPtr job, QNetworkAccessManager* network, QObject* parent = nullptr);
    ~DownloadTask() override;

    const DownloadJobPtr& job() const { return job_; }
    QString partialPath() const { return job_->path + QStringLiteral(".partial"); }

    // The observable state. Watchers are told on every change and on the first assignment even
    // when the value stays `inQueue`.
    DownloadState state() const { return state_; }
    void setState(DownloadState state);

    // Share of the file received, 0.0 to 1.0.
    double progress() const { return progress_; }
    // Expected size in bytes, from a Content-Length header, once known.
    std::optional<qint64> totalLength() const { return totalLength_; }

    bool isPaused() const { return isPaused_; }
    bool isCanceled() const { return isCanceled_; }
    // An attempt (start) is under way.
    bool isRunning() const { return running_ > 0; }

    // One transfer attempt, run to its end; the outcome is reported as states, never thrown.
    QCoro::Task<void> start(ProgressCallback onProgress = {});

    // Stops the transfer for good and removes the partial file; reports `canceled`.
    void cancel();

    // Used by the manager only: stop keeping the partial file / start a new attempt from it.
    void pause();
    void resume();

signals:
    // The observable state changed (or was assigned for the first time).
    void stateChanged(vorna::DownloadState state);
    void progressChanged(double progress);
    // The state stream: every reported state, in order, delivered asynchronously.
    void stateReported(vorna::DownloadState state);

private:
    friend class DownloadManager;
    struct Transfer;
    enum class Outcome { done, startFresh };

    bool isCurrent(quint64 attempt) const { return attempt == attempt_ && !dying_; }
    void report(DownloadState state);
    void publishProgress(double value, const ProgressCallback& onProgress);
    void abortTransfer();
    bool removeFile(const QString& path);
    QCoro::Task<Outcome> resumeAttempt(quint64 attempt, const ProgressCallback& onProgress);
    QCoro::Task<void> freshAttempt(quint64 attempt, const ProgressCallback& onProgress);
    QCoro::Task<void> pump(std::shared_ptr<Transfer> t, QNetworkReply* reply,
                           std::function<bool(QNetworkReply*)> accept, std::function<void()> chunk);

    DownloadJobPtr job_;
    QPointer<QNetworkAccessManager> network_;
    Logger log_;
    DownloadState state_ = DownloadState::inQueue;
    bool stateAssigned_ = false;
    double progress_ = 0.0;
    std::optional<qint64> totalLength_;
    bool isPaused_ = false;
    bool isCanceled_ = false;
    bool dying_ = false;
    int running_ = 0;
    quint64 attempt_ = 0;   // a newer attempt silences an older one still on its way out
    std::shared_ptr<Transfer> transfer_;

    // Bookkeeping of the manager.
    bool retired_ = false;   // left the active list; no further report is applied
    bool dropped_ = false;   // removed by clearAll; only its `canceled` report is still applied
};

}  // namespace vorna
