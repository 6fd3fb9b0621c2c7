/*
 * Backs the downloads page by turning the download service's state into properties and its
 * commands into invocables. Service signals are forwarded as statusChanged, and isEmptyChanged is
 * emitted only when the queue model's count crosses zero. Most commands hand the service's task to
 * detached together with the log and a message. pressDownloadButton picks resume, pause or start
 * from the current state and then blocks further presses for guard_. The limit of simultaneous
 * downloads is read from the settings in onInit and set by updateSimultaneousDownloads.
 */
#include "ui/downloads/DownloadsController.h"

#include "core/Detached.h"
#include "core/Dialogs.h"
#include "core/Registry.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "ui/lists/AlbumListModel.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace vorna::ui {

using Change = DownloadQueue::Change;
using List = DownloadQueue::List;

// Delegates to the main constructor with the two services that the registry returns.
DownloadsController::DownloadsController(QObject* parent)
    : DownloadsController(Registry::instance().find<DownloadService>(QStringLiteral("DownloadService")),
                          Registry::instance().find<DatabaseService>(QStringLiteral("DatabaseService")), parent)
{
}

DownloadsController::DownloadsController(DownloadService* downloads, DatabaseService* database, QObject* parent)
    : BaseController(QStringLiteral("DownloadsController"), parent),
      downloads_(downloads),
      database_(database),
      albums_(new AlbumListModel(downloads->queue(), List::queue, this)),
      lastEmpty_(downloads->queueList().isEmpty())
{
    // Both signals feed statusChanged, the notify signal of the counts, pause state, button text
    // and icon, and canRemoveFinished.
    connect(downloads_, &DownloadService::countsChanged, this, &DownloadsController::statusChanged);
    connect(downloads_, &DownloadService::isPausedChanged, this, &DownloadsController::statusChanged);
    // Emits on transitions only: a count going from 3 to 2 emits nothing, while 1 to 0 emits.
    connect(albums_, &AlbumListModel::countChanged, this, [this] {
        if (isEmpty() != lastEmpty_) {
            lastEmpty_ = isEmpty();
            emit isEmptyChanged();
        }
    });
    onInit();
}

DownloadsController::~DownloadsController() = default;

bool DownloadsController::isEmpty() const
{
    return albums_->count() == 0;
}

bool DownloadsController::isPaused() const
{
    // downloads_ is a QPointer and reads null once the service is gone, so these getters then
    // answer false or 0.
    return downloads_ && downloads_->isPaused();
}

int DownloadsController::activeCount() const
{
    return downloads_ ? downloads_->activeCount() : 0;
}

int DownloadsController::pendingCount() const
{
    return downloads_ ? downloads_->pendingCount() : 0;
}

int DownloadsController::doneCount() const
{
    return downloads_ ? downloads_->doneCount() : 0;
}

// The order matters: while paused, the button resumes even if counts are active; otherwise active
// downloads make it pause, and anything else makes it start.
QString DownloadsController::mainButtonKey() const
{
    if (isPaused())
        return QStringLiteral("btn_resume_download");
    return activeCount() > 0 ? QStringLiteral("btn_pause_download") : QStringLiteral("btn_start_download");
}

QString DownloadsController::mainButtonIcon() const
{
    return !isPaused() && activeCount() > 0 ? QStringLiteral("pause") : QStringLiteral("play");
}

void DownloadsController::setBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    emit busyChanged();
}

void DownloadsController::onInit()
{
    const Settings* settings = database_ ? database_->settings() : nullptr;
    // With no database or settings, the default limit applies. Because onReady also calls this, a
    // limit picked on the page is replaced by the stored one.
    const int stored = settings ? settings->simultaneousDownloads() : Settings::defaultSimultaneousDownloads;
    // Emits only when the value differs from the current one, which starts at 2.
    if (stored != concurrentDownloads_) {
        concurrentDownloads_ = stored;
        emit concurrentDownloadsChanged();
    }
}

void DownloadsController::sortByTitle()
{
    if (downloads_)
        downloads_->sortByTitle();
}

void DownloadsController::retryAlbum(const QString& albumId)
{
    if (downloads_)
        detached(downloads_->retryAlbum(albumId), log_, QStringLiteral("Retry failed"));
}

void DownloadsController::openFolder(const QString& albumId)
{
    const AlbumPtr album = downloads_ ? downloads_->queue()->find(List::queue, albumId) : AlbumPtr();
    // Logs and stops when the album is not in the queue or has no output folder.
    if (!album || !album->outputFolder || album->outputFolder->isEmpty()) {
        log_->error("Cannot open the folder of album {}: no folder known", albumId);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(*album->outputFolder);
    if (!QDesktopServices::openUrl(url))
        log_->error("Cannot open {}", url.toString());
}

void DownloadsController::pressDownloadButton()
{
    // While busy, presses are dropped. A press with nothing paused, active or pending still sets
    // busy for the interval.
    if (busy_ || !downloads_)
        return;
    setBusy(true);
    if (isPaused())
        resumeDownload();
    else if (activeCount() > 0)
        pauseDownload();
    else if (pendingCount() > 0)
        startDownload();
    // One press per second: a double click must not start and pause at once.
    QTimer::singleShot(guard_, this, [this] { setBusy(false); });
}

void DownloadsController::startDownload()
{
    if (downloads_)
        detached(downloads_->downloadProducts(), log_, QStringLiteral("Downloads not started"));
}

void DownloadsController::pauseDownload()
{
    if (downloads_)
        downloads_->pauseAllDownloads();
}

void DownloadsController::resumeDownload()
{
    if (downloads_)
        downloads_->resumeAllDownloads();
}

void DownloadsController::requestClearQueue()
{
    detached(requestClearQueueTask(), log_, QStringLiteral("Queue not cleared"));
}

QCoro::Task<void> DownloadsController::requestClearQueueTask()
{
    // The coroutine uses a local copy rather than the member, and the check after the dialog also
    // covers a service that goes away while the dialog is open.
    QPointer<DownloadService> downloads = downloads_;
    const bool confirmed = co_await dialogs().showClearQueueDialog();
    if (confirmed && downloads)
        co_await downloads->clearQueued();
}

// Empties the queue without asking first, unlike requestClearQueue.
void DownloadsController::clearQueue()
{
    if (downloads_)
        detached(downloads_->clearQueued(), log_, QStringLiteral("Queue not cleared"));
}

void DownloadsController::removeFinishedContent()
{
    if (downloads_)
        detached(downloads_->clearFinished(), log_, QStringLiteral("Finished albums not removed"));
}

void DownloadsController::updateSimultaneousDownloads(int n)
{
    // Limits below 1 are ignored. The service is told about the new limit even when it is
    // unchanged, and nothing is stored.
    if (!downloads_ || n < 1)
        return;
    if (n != concurrentDownloads_) {
        concurrentDownloads_ = n;
        emit concurrentDownloadsChanged();
    }
    downloads_->updateConcurrentDl(n);
}

void DownloadsController::setExpanded(const QString& albumId, bool expanded)
{
    const int row = albums_->rowOf(albumId);
    // rowOf returns a negative row for an album not in the list.
    if (row < 0)
        return;
    // History is saved only when setData reports that the row took the value.
    if (albums_->setData(albums_->index(row), expanded, AlbumListModel::IsExpandedRole) && downloads_)
        detached(downloads_->saveHistory(), log_, QStringLiteral("History not saved"));
}

}  // namespace vorna::ui
