/*
 * Backs the awaiting screen: it reads the first-launch flag and the folder from the settings,
 * shows the awaiting albums through an AlbumListModel, and starts each QML command as a coroutine
 * through run(). Format changes and queueing go through the shared AwaitingActions. Track, disc
 * and goodie removal edit the album in place, then either notify the queue or remove an album left
 * with no tracks. canAddToQueue depends on both the awaiting count and the first-launch flag, so
 * every path that changes either one compares it before and after. Coroutines hold QPointers and
 * local copies because queueing can destroy the overlay, and this controller, while they are
 * suspended.
 */
#include "ui/awaiting/AwaitingController.h"

#include "analytics/AnalitycsService.h"
#include "core/Detached.h"
#include "core/Dialogs.h"
#include "core/FolderPicker.h"
#include "core/Registry.h"
#include "core/Toasts.h"
#include "core/Utils.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/AudioFormat.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "platform/Platform.h"
#include "ui/lists/AlbumListModel.h"

#include <QFileInfo>

namespace vorna::ui {

using Change = DownloadQueue::Change;
using List = DownloadQueue::List;

// The three services come from the process registry by name; the main constructor dereferences all
// of them at once, so they must already be registered.
AwaitingController::AwaitingController(QObject* parent)
    : AwaitingController(Registry::instance().find<DownloadService>(QStringLiteral("DownloadService")),
                         Registry::instance().find<DatabaseService>(QStringLiteral("DatabaseService")),
                         Registry::instance().find<AnalitycsService>(QStringLiteral("AnalitycsService")), parent)
{
}

// downloads, database and analytics must be non-null here: AwaitingActions is built from the
// dereferenced services, and the album model reads the download queue. lastAwaitingCount_ starts
// at the current count, so a countsChanged that leaves it equal emits nothing.
AwaitingController::AwaitingController(DownloadService* downloads, DatabaseService* database,
                                       AnalitycsService* analytics, QObject* parent)
    : BaseController(QStringLiteral("AwaitingController"), parent),
      downloads_(downloads),
      database_(database),
      analytics_(analytics),
      actions_(std::make_shared<AwaitingActions>(*downloads, *database, *analytics)),
      albums_(new AlbumListModel(downloads->queue(), List::awaiting, this)),
      lastAwaitingCount_(downloads->awaitingCount())
{
    // countsChanged fires for any list; only a change in the awaiting count passes this guard.
    connect(downloads_, &DownloadService::countsChanged, this, [this] {
        if (downloads_->awaitingCount() == lastAwaitingCount_)
            return;
        // could is rebuilt from the cached count, because awaitingCount() already returns the new
        // value. Example: the count goes from 3 to 0 with first launch off, so could is true and
        // canAddToQueue is now false, which emits canAddToQueueChanged.
        const bool could = lastAwaitingCount_ > 0 && !isFirstLaunch_;
        lastAwaitingCount_ = downloads_->awaitingCount();
        emit awaitingCountChanged();
        if (could != canAddToQueue())
            emit canAddToQueueChanged();
    });
    // Loading the settings here means the properties hold real values before QML first reads them.
    onInit();
}

AwaitingController::~AwaitingController() = default;

int AwaitingController::awaitingCount() const
{
    // Once DownloadService is destroyed this reads 0, which also makes canAddToQueue false.
    return downloads_ ? downloads_->awaitingCount() : 0;
}

void AwaitingController::setIsFirstLaunch(bool v)
{
    if (v == isFirstLaunch_)
        return;
    // Example: with 2 albums waiting, turning first launch off moves canAddToQueue from false to
    // true and emits its signal.
    const bool could = canAddToQueue();
    isFirstLaunch_ = v;
    emit isFirstLaunchChanged();
    if (could != canAddToQueue())
        emit canAddToQueueChanged();
}

void AwaitingController::setDestinationFolder(const QString& folder)
{
    // Equal values emit nothing, so repeated settings reads do not re-trigger QML bindings.
    if (folder == destinationFolder_)
        return;
    destinationFolder_ = folder;
    emit destinationFolderChanged();
}

void AwaitingController::setLineExpanded(bool expanded)
{
    if (expanded == lineExpanded_)
        return;
    lineExpanded_ = expanded;
    emit lineExpandedChanged();
}

void AwaitingController::setFormatMenuOpen(bool open)
{
    if (open == formatMenuOpen_)
        return;
    formatMenuOpen_ = open;
    emit formatMenuOpenChanged();
}

QString AwaitingController::formatGroup(const QString& name)
{
    // Matching is exact and case-sensitive, so "flac" falls into no group.
    static const QStringList lossless = {QStringLiteral("ALAC"), QStringLiteral("FLAC"), QStringLiteral("AIFF"),
                                         QStringLiteral("WAV"), QStringLiteral("DSD")};
    static const QStringList lossy = {QStringLiteral("MP3"), QStringLiteral("AAC"), QStringLiteral("WMA")};
    if (lossless.contains(name))
        return QStringLiteral("lossless");
    if (lossy.contains(name))
        return QStringLiteral("lossy");
    return {};
}

QVariantList AwaitingController::formatEntries()
{
    // Formats are split into two buckets and keep the order of getAudioFormats within each.
    // Example: with only FLAC and MP3 known, the result is [lossless heading, FLAC, lossy heading,
    // MP3].
    QVariantList lossless;
    QVariantList lossy;
    for (const AudioFormat& f : AudioFormat::getAudioFormats()) {
        const QString group = formatGroup(f.name);
        const QVariantMap entry{{QStringLiteral("name"), f.name},
                                {QStringLiteral("label"), f.label},
                                {QStringLiteral("headingKey"), QString()},
                                {QStringLiteral("enabled"), true}};
        if (group == QLatin1String("lossless"))
            lossless << entry;
        else if (group == QLatin1String("lossy"))
            lossy << entry;
    }
    // QT_TRID_NOOP only marks the id for extraction; QML receives the raw id in headingKey and
    // translates it there.
    const auto heading = [](const char* key) {
        return QVariantMap{{QStringLiteral("name"), QString()},
                           {QStringLiteral("label"), QString()},
                           {QStringLiteral("headingKey"), QString::fromLatin1(key)},
                           {QStringLiteral("enabled"), false}};
    };
    QVariantList entries;
    if (!lossless.isEmpty())
        entries << heading(QT_TRID_NOOP("format_lossless")) << lossless;
    if (!lossy.isEmpty())
        entries << heading(QT_TRID_NOOP("format_lossy")) << lossy;
    return entries;
}

void AwaitingController::onInit()
{
    // A missing database or settings object reads as "not first launch" with an empty folder.
    const Settings* settings = database_ ? database_->settings() : nullptr;
    setIsFirstLaunch(settings && settings->isFirstLaunch.value_or(false));
    setDestinationFolder(settings ? settings->storageLocation.value_or(QString()) : QString());
    log_->info("Awaiting screen opened with {} albums", awaitingCount());
}

void AwaitingController::run(QCoro::Task<void> task, const QString& what)
{
    // The message and the logger go to detached() along with the task.
    detached(std::move(task), log_, what);
}

AlbumPtr AwaitingController::findAlbum(const QString& albumId) const
{
    // Only the awaiting list is searched; an unknown id or a destroyed service gives a null
    // pointer.
    return downloads_ ? downloads_->queue()->find(List::awaiting, albumId) : AlbumPtr();
}

// ---- format

void AwaitingController::updateAlbumFormat(const QString& albumId, const QString& formatName)
{
    run(updateAlbumFormatTask(albumId, formatName), QStringLiteral("Format not changed"));
}

QCoro::Task<void> AwaitingController::updateAlbumFormatTask(QString albumId, QString formatName)
{
    // After the await the controller may be gone, and the local shared_ptr keeps the actions alive
    // until the call finishes.
    QPointer<AwaitingController> self(this);
    const std::shared_ptr<AwaitingActions> actions = actions_;
    // The first-launch rule (the first choice becomes the default for every waiting album) lives
    // with the headless mode's in AwaitingActions.
    co_await actions->updateAlbumFormat(albumId, formatName);
    if (!self)
        co_return;
    // The flag is read again because AwaitingActions may have changed it in the settings.
    const Settings* settings = database_ ? database_->settings() : nullptr;
    setIsFirstLaunch(settings && settings->isFirstLaunch.value_or(false));
}

// ---- folder

void AwaitingController::selectDownloadFolder()
{
    run(selectDownloadFolderTask(), QStringLiteral("Folder not chosen"));
}

QCoro::Task<void> AwaitingController::selectDownloadFolderTask()
{
    QPointer<AwaitingController> self(this);
    // An empty or stale folder is replaced by the platform's downloads directory, so the picker
    // opens somewhere that exists.
    if (!QFileInfo(destinationFolder_).isDir())
        setDestinationFolder(QString::fromStdString(platform::current().downloadsDir()));
    const QString start = destinationFolder_;
    const std::optional<QString> chosen = co_await folderPicker().pickFolder(start);
    // A cancelled picker returns nullopt and leaves the folder as it was.
    if (!self || !chosen)
        co_return;
    if (utils::isDirectoryWritable(*chosen)) {
        // For this list only: the stored storage location stays.
        setDestinationFolder(*chosen);
        co_return;
    }
    // An unwritable choice leaves the previous folder in place and shows an error dialog.
    log_->warn("Folder {} cannot be written", *chosen);
    co_await dialogs().showFolderNotWritableError();
}

// ---- queueing

void AwaitingController::addToQueue()
{
    // addToQueueTask yields bool while run takes Task<void>, so a wrapping coroutine adapts it.
    // The controller is passed as a parameter, which lives in the coroutine frame; a lambda
    // capture would die with the temporary lambda while the coroutine is still suspended.
    run([](AwaitingController* c) -> QCoro::Task<void> { co_await c->addToQueueTask(); }(this),
        QStringLiteral("Albums not queued"));
}

QCoro::Task<bool> AwaitingController::addToQueueTask()
{
    QPointer<AwaitingController> self(this);
    QPointer<DownloadService> downloads = downloads_;
    // A second press while the first is still queueing, or a press with nothing left to queue,
    // must not queue nothing and say "0 products added".
    if (!downloads || busy_ > 0 || downloads->awaitingCount() == 0)
        co_return false;
    // The count is read before queueing because queueing empties the list. Example: 4 albums
    // waiting gives the toast "4 " followed by the translated text.
    const int n = downloads->awaitingCount();
    ++busy_;
    emit busyChanged();
    // The folder and the actions are copied into the frame, since the members may be gone after
    // the await.
    const QString folder = destinationFolder_;
    const std::shared_ptr<AwaitingActions> actions = actions_;
    const bool queuedOk = co_await actions->addToQueue(folder);
    // Queueing empties the list: the overlay, and this controller with it, may be gone by now.
    if (self) {
        // busy_ goes back down only while the controller still exists; a destroyed controller has
        // nothing to reset.
        --busy_;
        emit busyChanged();
    }
    if (!queuedOk || !downloads)
        co_return false;
    // The toast still shows after the controller is gone, as long as the service is alive.
    toasts().show(qtTrId("toast_albums_added_info"),
                  QStringLiteral("%1 %2").arg(n).arg(qtTrId("toast_albums_added")));
    if (self)
        emit queued(n);
    // Albums join a queue that is already running; an idle or paused queue waits for the user.
    if (downloads->activeCount() > 0)
        co_await downloads->downloadProducts();
    co_return true;
}

void AwaitingController::clearAwaitingQueue()
{
    // Does nothing once DownloadService is gone.
    if (!downloads_)
        return;
    downloads_->queue()->clear(List::awaiting);
    downloads_->refreshListCount();
}

// ---- removing

void AwaitingController::removeProduct(const QString& albumId)
{
    run(removeProductTask(albumId), QStringLiteral("Album not removed"));
}

QCoro::Task<void> AwaitingController::removeProductTask(QString albumId)
{
    // The album is found before any await; removeAlbum then removes it from the queue.
    AlbumPtr album = findAlbum(albumId);
    if (!album || !downloads_)
        co_return;
    QPointer<DownloadService> downloads = downloads_;
    co_await downloads->removeAlbum(album);
}

QCoro::Task<void> AwaitingController::dropEmptyOrRefresh(AlbumPtr album)
{
    QPointer<DownloadService> downloads = downloads_;
    if (!downloads)
        co_return;
    // Only tracks count: an album left with goodies but no tracks is removed as a whole. Otherwise
    // the queue is told that its items changed.
    if (album->tracks.isEmpty()) {
        co_await downloads->removeAlbum(album);
        co_return;
    }
    downloads->queue()->notifyAlbum(album, Change::Items);
}

void AwaitingController::removeTrack(const QString& albumId, const QString& trackId)
{
    run(removeTrackTask(albumId, trackId), QStringLiteral("Track not removed"));
}

QCoro::Task<void> AwaitingController::removeTrackTask(QString albumId, QString trackId)
{
    AlbumPtr album = findAlbum(albumId);
    if (!album)
        co_return;
    // removeIf returns how many tracks it dropped; when none matched there is nothing to refresh.
    const qsizetype removed =
        album->tracks.removeIf([&](const TrackPtr& t) { return t->trackId == trackId; });
    if (removed == 0)
        co_return;
    co_await dropEmptyOrRefresh(album);
}

void AwaitingController::removeCd(const QString& albumId, int disc)
{
    run(removeCdTask(albumId, disc), QStringLiteral("CD not removed"));
}

QCoro::Task<void> AwaitingController::removeCdTask(QString albumId, int disc)
{
    AlbumPtr album = findAlbum(albumId);
    if (!album)
        co_return;
    // A track with no disc number counts as disc 1, so removeCd(id, 1) also removes those tracks.
    const qsizetype removed =
        album->tracks.removeIf([&](const TrackPtr& t) { return t->trackDisc.value_or(1) == disc; });
    if (removed == 0)
        co_return;
    co_await dropEmptyOrRefresh(album);
}

void AwaitingController::removeGoodie(const QString& albumId, const QString& goodieId)
{
    AlbumPtr album = findAlbum(albumId);
    if (!album)
        return;
    // The album stays, whatever is left of it.
    const qsizetype removed = album->goodies.removeIf([&](const GoodiePtr& g) {
        // The id is compared as decimal text, and a goodie without an id never matches.
        return g->id && QString::number(*g->id) == goodieId;
    });
    if (removed > 0)
        downloads_->queue()->notifyAlbum(album, Change::Items);
}

}  // namespace vorna::ui
