/*
 * Carries each queued album through folder creation, transfer, conversion and tagging to a final
 * state, keeping the counters and the saved history in step. downloadProducts walks the queue and
 * queueTrack hands each track to the DownloadManager. Task reports come back through
 * downloadStateChanged and onTaskState, converted tracks come back through trackConverted, and
 * both paths end in _refreshAlbumState. The liveTracks_ claims and the liveFiles_ paths keep a
 * track or a file from being queued twice. Every change is announced through the DownloadQueue's
 * notify calls, and each coroutine checks a QPointer to the service after each await.
 */
#include "download/DownloadServiceImpl.h"

#include "analytics/AnalitycsService.h"
#include "core/Detached.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "download/DownloadManager.h"
#include "download/DownloadTask.h"
#include "download/HistoryWriter.h"
#include "model/AlbumModel.h"
#include "model/AlbumState.h"
#include "model/GoodieModel.h"
#include "model/Naming.h"
#include "model/Settings.h"
#include "model/TrackModel.h"
#include "persistence/DatabaseService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <qcorotimer.h>

namespace vorna {

namespace {

using Change = DownloadQueue::Change;
using List = DownloadQueue::List;

ProductState toProductState(DownloadState state)
{
    switch (state) {
    case DownloadState::inQueue: return ProductState::pending;
    case DownloadState::downloading: return ProductState::downloading;
    case DownloadState::paused: return ProductState::paused;
    case DownloadState::failed: return ProductState::error;
    case DownloadState::finished: return ProductState::downloaded;
    case DownloadState::canceled: return ProductState::canceled;
    }
    // Reached only for a value outside the listed cases, which is then treated as an error.
    return ProductState::error;
}

// Linear search by trackId. An empty pointer means the album has no such track.
TrackPtr findTrack(const AlbumModel& album, const QString& trackId)
{
    for (const auto& t : album.tracks)
        if (t->trackId == trackId)
            return t;
    return {};
}

}  // namespace

DownloadServiceImpl::DownloadServiceImpl(QObject* parent)
    : DownloadService(parent)
    , log_(getLogger(QStringLiteral("DownloadService")))
{
    auto& registry = Registry::instance();
    db_ = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    analytics_ = registry.find<AnalitycsService>(QStringLiteral("AnalitycsService"));
    converter_ = registry.find<AudioConvertService>(QStringLiteral("AudioConvertService"));
    manager_ = new DownloadManager(this);
    history_ = new HistoryWriter(this);
    // Kept as a callable member; downloadProduct co_awaits whatever it returns before any track is
    // queued.
    driveFullCheck_ = [] { return utils::isDriveFull(); };

    // The stored text of an album is made again after any change to it, and never taken from
    // an earlier album of the same id.
    connect(queue_, &DownloadQueue::albumTouched, this,
            [this](const AlbumPtr& album, DownloadQueue::Changes) { history_->forget(album->id); });
    // Rows first..last already hold the new albums when this runs, so reading them by index is
    // valid.
    connect(queue_, &DownloadQueue::albumsInserted, this, [this](List list, int first, int last) {
        for (int i = first; i <= last; ++i)
            history_->forget(queue_->albums(list).at(i)->id);
    });
}

DownloadServiceImpl::~DownloadServiceImpl()
{
    // A save still waiting for its turn goes to the store now, so the last changes are kept.
    if (history_->hasPending()) {
        // An exception must not leave a destructor, so a failed flush is only logged.
        try {
            history_->flush(false);
        } catch (const std::exception& e) {
            log_->error(withError(QStringLiteral("History not saved"), e));
        }
    }
}

void DownloadServiceImpl::onInit()
{
    const Settings* s = settingsRecord();
    // Without a settings record the default count is used.
    const int n = s ? s->simultaneousDownloads() : Settings::defaultSimultaneousDownloads;
    manager_->setMaxConcurrentDownloads(n);
    setConcurrentDownloads(n);
    // Every task the manager starts is followed from here on through downloadStateChanged.
    connect(manager_, &DownloadManager::taskStarted, this, &DownloadServiceImpl::downloadStateChanged);
    // This is the value that refreshListCount restores after downloadProducts has forced one
    // transfer at a time.
    savedConcurrency_ = concurrentDownloads();
    connect(converter_, &AudioConvertService::converted, this, [this](const ConvertJob& job) {
        // Runs detached; if handling the converted track throws, spawnForAlbum puts its album in
        // error.
        spawnForAlbum(trackConverted(job), job.album, QStringLiteral("Converted track not handled"));
    });
}

Settings* DownloadServiceImpl::settingsRecord() const
{
    // Null when the database service was not found.
    return db_ ? db_->settings() : nullptr;
}

bool DownloadServiceImpl::coverDownloadOn() const
{
    Settings* s = settingsRecord();
    // An unset option counts as off.
    return s && s->coverDownload.value_or(false);
}

bool DownloadServiceImpl::goodiesDownloadOn() const
{
    Settings* s = settingsRecord();
    return s && s->goodiesDownload.value_or(false);
}

void DownloadServiceImpl::step(const TrackModel& track, const QString& stepName, const QString& status)
{
    analytics_->trackDownloadStep(track.selectedFormat.value_or(QString()), track.quality(), track.trackId,
                                  track.isrc.value_or(QString()), stepName, status);
}

QString DownloadServiceImpl::trackKey(const AlbumModel& album, const TrackModel& track)
{
    // Produces keys of the form "albumId/trackId": album "a1" with track "t3" gives "a1/t3".
    return album.id + QLatin1Char('/') + track.trackId;
}

bool DownloadServiceImpl::isClaimed(const AlbumModel& album, const TrackModel& track) const
{
    // A claimed track is one some walk or retry has already taken on; queueTrack and onTaskState
    // add and release the claims.
    return liveTracks_.contains(trackKey(album, track));
}

void DownloadServiceImpl::claim(const AlbumModel& album, const TrackModel& track)
{
    liveTracks_.insert(trackKey(album, track));
}

void DownloadServiceImpl::releaseClaim(const AlbumModel& album, const TrackModel& track)
{
    liveTracks_.remove(trackKey(album, track));
}

// ---------------------------------------------------------------------------------------------
// Failures of work nobody waits for

void DownloadServiceImpl::failAlbum(const AlbumPtr& album)
{
    // A null album is ignored.
    if (!album)
        return;
    album->currentState = ProductState::error;
    // Only the album's own state is set; its tracks keep theirs.
    queue_->notifyAlbum(album, Change::State);
    refreshListCount();
    // The save runs without being awaited; its failure is only logged.
    detached(saveHistory(), log_, QStringLiteral("History not saved"));
}

QCoro::Task<void> DownloadServiceImpl::guardAlbum(QCoro::Task<void> work, AlbumPtr album, QString what)
{
    QPointer<DownloadServiceImpl> self(this);
    bool failed = false;
    try {
        // The returned coroutine absorbs any std::exception from work, so an awaiting loop carries
        // on.
        co_await std::move(work);
    } catch (const std::exception& e) {
        if (self)
            log_->error(withError(what, e));
        failed = true;
    }
    // No log entry and no album change are made once the service is gone.
    if (failed && self)
        failAlbum(album);
}

void DownloadServiceImpl::spawnForAlbum(QCoro::Task<void> work, const AlbumPtr& album, QString what)
{
    QPointer<DownloadServiceImpl> self(this);
    // The failure callback holds the album by value and a guarded pointer to the service, so it
    // still works after this call returns and does nothing once the service is gone.
    detached(std::move(work), log_, std::move(what), [self, album] {
        if (self)
            self->failAlbum(album);
    });
}

// ---------------------------------------------------------------------------------------------
// Walking the queue

QCoro::Task<void> DownloadServiceImpl::downloadProducts()
{
    QPointer<DownloadServiceImpl> self(this);
    // Starting a walk always clears the paused flag.
    setIsPaused(false);
    // Transfers are coming if an album can start; its folders are looked up and made before its
    // first track is queued, time enough to ready them.
    for (const AlbumPtr& album : queueList()) {
        if (albumstate::isStartable(album->currentState)) {
            // Called at most once per walk, as soon as any startable album is found.
            DownloadManager::prepareTransfers();
            break;
        }
    }
    // The list may grow (or shrink) while we wait for an album; each album is judged when its
    // turn comes.
    for (int i = 0; i < queueList().size(); ++i) {
        AlbumPtr album = queueList().at(i);
        if (!albumstate::isStartable(album->currentState))
            continue;
        int copies = 0;
        for (const auto& other : queueList())
            if (albumstate::isStartable(other->currentState) && other->vornaId == album->vornaId)
                ++copies;
        if (copies > 1) {
            // Copies of one album write to the same paths: one file at a time until they are done.
            if (!concurrencyForced_)
                savedConcurrency_ = concurrentDownloads();
            updateConcurrentDl(1);
            concurrencyForced_ = true;
        }
        // An album that cannot be started (its folders cannot be made, say) ends in error; the
        // walk goes on with the next one.
        QCoro::Task<void> started = guardAlbum(downloadProduct(album), album, QStringLiteral("Album not started"));
        // Each album is awaited only until its tracks are queued; the transfers themselves run in
        // the manager.
        co_await std::move(started);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> DownloadServiceImpl::downloadProduct(AlbumPtr album)
{
    QPointer<DownloadServiceImpl> self(this);
    // Both folders are set before the drive check, so even an album that fails on disk space has
    // its folders recorded.
    album->downloadFolder = co_await getDownloadFolderPath(album);
    album->outputFolder = co_await getDestinationFolderPath(album);
    queue_->notifyAlbum(album, Change::Paths);

    // When the drive is full, the album and every track go to error and no track is queued.
    if (co_await driveFullCheck_()) {
        if (!self)
            co_return;
        album->currentState = ProductState::error;
        for (const auto& t : std::as_const(album->tracks)) {
            t->currentState = ProductState::error;
            queue_->notifyTrack(album, t, Change::State);
        }
        queue_->notifyAlbum(album, Change::State);
        refreshListCount();
        co_await dialogs().showMessage(qtTrId("state_error"), qtTrId("notenoughdiskspace"));
        co_return;
    }
    if (!self)
        co_return;

    co_await downloadCover(album);
    // A single-track album is reported to analytics as TRACK; any other as ALBUM.
    const QString itemType = album->tracks.size() == 1 ? QStringLiteral("TRACK") : QStringLiteral("ALBUM");
    // The loop iterates over a copy, so changes to album->tracks during the awaits do not disturb
    // it.
    const QList<TrackPtr> tracks = album->tracks;
    for (const auto& track : tracks) {
        analytics_->trackDownload(itemType, track->selectedFormat.value_or(QString()), track->quality());
        // The returned bool is ignored; a track that is skipped leaves the others unaffected.
        co_await downloadFile(album, track);
        if (!self)
            co_return;
    }
    // Goodies are queued only after every track of the album.
    co_await downloadGoodies(album);
}

QCoro::Task<bool> DownloadServiceImpl::downloadFile(AlbumPtr album, TrackPtr track)
{
    return queueTrack(std::move(album), std::move(track), false);
}

QCoro::Task<bool> DownloadServiceImpl::queueTrack(AlbumPtr album, TrackPtr track, bool claimHeld)
{
    // Only idle or error tracks are queued. A retry that holds a claim gives it up here if the
    // track has moved on meanwhile.
    if (track->currentState != ProductState::idle && track->currentState != ProductState::error) {
        if (claimHeld)
            releaseClaim(*album, *track);
        co_return false;
    }
    // Several walks (and automatic retries) may reach the same track while it waits for its
    // folders below; only the first one that gets here queues it.
    if (!claimHeld && isClaimed(*album, *track))
        co_return false;
    // When no claim is held, the release below has nothing to remove.
    if (!track->downloadUrl || track->downloadUrl->isEmpty()) {
        log_->error("Download url not set");
        releaseClaim(*album, *track);
        co_return false;
    }
    // The claim is taken before the first await, so another walk that reaches this track during
    // the folder lookups stops at the isClaimed check.
    claim(*album, *track);

    QPointer<DownloadServiceImpl> self(this);
    QString outputFolder;
    QString downloadFolder;
    QString name;
    try {
        Settings* s = settingsRecord();
        if (!s || !s->fileStructure)
            throw std::runtime_error("settings not loaded");
        // The file name is the fileStructure pattern filled from the album and the track, followed
        // by the track's extension.
        name = naming::replaceTags(*s->fileStructure, *album, track.get()) + track->extension.value_or(QString());
        outputFolder = co_await getDestinationFolderPath(album, track);
        downloadFolder = co_await getDownloadFolderPath(album);
    } catch (...) {
        if (self)
            releaseClaim(*album, *track);
        throw;
    }
    if (!self)
        co_return false;

    // The queue's own objects are the ones the job reports to.
    const AlbumPtr queued = queue_->find(List::queue, album->id);
    const TrackPtr target = queued ? findTrack(*queued, track->trackId) : TrackPtr();
    if (!queued || !target) {
        releaseClaim(*album, *track);
        co_return false;
    }

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The album becomes pending, and gets its date stamped, only when it is idle or in error; an
    // album that is already moving keeps its state.
    if (queued->currentState == ProductState::idle || queued->currentState == ProductState::error) {
        queued->currentState = ProductState::pending;
        queued->downloadDate = now;
        queue_->notifyAlbum(queued, Change::State | Change::Date);
    }
    target->currentState = ProductState::pending;
    target->downloadFolder = downloadFolder;
    target->outputFolder = outputFolder;
    target->downloadFilename = naming::trackFileName(name, downloadFolder);
    target->downloadDate = now;
    // The result is ignored; getDownloadFolderPath has already made this folder.
    QDir().mkpath(downloadFolder);

    // The job id is the trackId, which downloadStateChanged and onTaskState use with findTrack.
    // Track jobs are not recorded in liveFiles_; the claim is what guards them.
    manager_->addJob(makeDownloadJob(*target->downloadUrl, target->downloadFullPath(), DownloadType::track,
                                     queued, target->trackId));
    queue_->notifyTrack(queued, target, Change::State | Change::Paths | Change::Date);
    refreshListCount();
    co_return true;
}

// ---------------------------------------------------------------------------------------------
// Following the tasks

void DownloadServiceImpl::downloadStateChanged(DownloadTask* task)
{
    // Keep the job, not the task: the manager deletes a task once it has ended.
    const DownloadJobPtr job = task->job();
    // Each state report spawns its own onTaskState, and a failure there puts the album in error.
    connect(task, &DownloadTask::stateChanged, this, [this, job](DownloadState state) {
        spawnForAlbum(onTaskState(job, state), job->album, QStringLiteral("Transfer state not handled"));
    });
    // Progress is followed only for track jobs whose track is found when the task starts.
    if (job->type == DownloadType::track && job->id) {
        const TrackPtr track = findTrack(*job->album, *job->id);
        if (track)
            connect(task, &DownloadTask::progressChanged, this, [this, album = job->album, track](double p) {
                // The queue stores and announces the progress first; then the service's own signal
                // is emitted.
                queue_->notifyProgress(album, track, p);
                emit trackProgress(album, track, p);
            });
    }
}

QCoro::Task<void> DownloadServiceImpl::onTaskState(DownloadJobPtr job, DownloadState state)
{
    QPointer<DownloadServiceImpl> self(this);
    const AlbumPtr album = job->album;
    ProductState s = toProductState(state);
    // Cover and goodie paths are freed once their job ends. Track jobs are released through their
    // claims instead.
    if (job->type != DownloadType::track
        && (state == DownloadState::finished || state == DownloadState::failed || state == DownloadState::canceled))
        liveFiles_.remove(job->path);

    switch (job->type) {
    case DownloadType::track: {
        const TrackPtr track = job->id ? findTrack(*album, *job->id) : TrackPtr();
        if (!track)
            co_return;
        track->currentState = s;
        // The album takes the track's state for now; _refreshAlbumState at the end works out its
        // real state.
        album->currentState = s;
        queue_->notifyTrack(album, track, Change::State);
        queue_->notifyAlbum(album, Change::State);
        // The claim is released, but the track passes to the converter as converting, which
        // hasWorkInFlight still counts as work.
        if (s == ProductState::downloaded) {
            releaseClaim(*album, *track);
            step(*track, QStringLiteral("Downloading"), QStringLiteral("Done"));
            track->currentState = ProductState::converting;
            queue_->notifyTrack(album, track, Change::State);
            converter_->addToConvertionQueue(ConvertJob{album, track, std::nullopt});
        } else if (s == ProductState::error) {
            // While a retry waits, the claim stays held, so no walk queues the track during the
            // delay. retryTrack then queues it with the claim already taken.
            if (!retryPolicy_.shouldRetry(*track)) {
                releaseClaim(*album, *track);
                step(*track, QStringLiteral("Downloading"), QStringLiteral("Failed"));
            } else {
                step(*track, QStringLiteral("Downloading"), QStringLiteral("Retry"));
                co_await QCoro::sleepFor(retryPolicy_.delay());
                if (!self)
                    co_return;
                retryPolicy_.countRetry(*track);
                co_await retryTrack(album, track, true);
                if (!self)
                    co_return;
            }
        } else if (s == ProductState::canceled) {
            releaseClaim(*album, *track);
        }
        break;
    }
    case DownloadType::goodie: {
        GoodiePtr goodie;
        for (const auto& g : std::as_const(album->goodies))
            if (g->id && job->id && QString::number(*g->id) == *job->id) {
                goodie = g;
                break;
            }
        if (!goodie)
            co_return;
        DownloadQueue::Changes what = Change::State;
        if (s == ProductState::downloaded) {
            // The size is read from the file on disk. Goodies need no conversion, so a downloaded
            // goodie counts as finished at once.
            goodie->size = QString::number(QFileInfo(job->path).size());
            s = ProductState::finished;
            what |= Change::Size;
        }
        goodie->currentState = s;
        album->currentState = s;
        queue_->notifyGoodie(album, goodie, what);
        queue_->notifyAlbum(album, Change::State);
        break;
    }
    case DownloadType::cover: {
        // With the cover option off, this returns before the album refresh below, as the track and
        // goodie cases also do when no item matches.
        if (!coverDownloadOn())
            co_return;
        const QString target = album->coverPath();
        // The copy is made only after a finished transfer, and never over an existing picture.
        if (state == DownloadState::finished && QFileInfo::exists(job->path) && !target.isEmpty()
            && !QFileInfo::exists(target)) {
            // Through a temporary name, so an interrupted copy never leaves a half picture.
            const QString tmp = target + QStringLiteral(".copy");
            QFile::remove(tmp);
            // If the copy succeeds but the rename fails, the temporary file is removed.
            if (QFile::copy(job->path, tmp) && !QFile::rename(tmp, target))
                QFile::remove(tmp);
        }
        break;
    }
    }
    // Every report that reaches this line ends with a recomputed album state, a save and refreshed
    // counters.
    co_await _refreshAlbumState(album);
}

QCoro::Task<void> DownloadServiceImpl::retryDownload(AlbumPtr album, TrackPtr track)
{
    co_await retryTrack(std::move(album), std::move(track), false);
}

QCoro::Task<void> DownloadServiceImpl::retryTrack(AlbumPtr album, TrackPtr track, bool claimHeld)
{
    QPointer<DownloadServiceImpl> self(this);
    // Setting the state to idle lets queueTrack accept the track again.
    track->currentState = ProductState::idle;
    queue_->notifyTrack(album, track, Change::State);
    try {
        if (track->token) {
            // A track with a token gets a fresh address; when none comes back, the old one is
            // kept.
            const auto url = co_await getTrackToken(QStringList(*track->token));
            if (!self)
                co_return;
            if (url) {
                track->downloadUrl = *url;
                queue_->notifyTrack(album, track, Change::Url);
            }
        }
        // The result is ignored; a refused track keeps whatever state it has.
        co_await queueTrack(album, track, claimHeld);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // A failed retry releases the claim and is only logged; the album is not put in error
        // here.
        releaseClaim(*album, *track);
        log_->error(withError(QStringLiteral("Retry of track ") + track->trackId + QStringLiteral(" failed"), e));
    }
}

QCoro::Task<void> DownloadServiceImpl::retryAlbum(QString albumId)
{
    // Only albums in the queue can be retried.
    const AlbumPtr album = queue_->find(List::queue, albumId);
    if (!album)
        co_return;
    for (const auto& t : std::as_const(album->tracks))
        if (t->currentState == ProductState::error) {
            t->currentState = ProductState::idle;
            queue_->notifyTrack(album, t, Change::State);
        }
    // This walk starts every startable album in the queue, not only this one.
    co_await downloadProducts();
}

QCoro::Task<void> DownloadServiceImpl::trackConverted(ConvertJob job)
{
    QPointer<DownloadServiceImpl> self(this);
    const AlbumPtr album = job.album;
    const TrackPtr track = job.track;
    if (!album || !track)
        co_return;
    DownloadQueue::Changes what = Change::State;
    // A missing converted file means the conversion failed. The raw download is deleted and the
    // track goes to error.
    if (!job.convertedPath || !QFileInfo::exists(*job.convertedPath)) {
        step(*track, QStringLiteral("Converting"), QStringLiteral("Failed"));
        const QString raw = track->downloadFullPath();
        if (!raw.isEmpty())
            QFile::remove(raw);
        track->currentState = ProductState::error;
    } else {
        const bool tagged = co_await writeTags(album, track, *job.convertedPath);
        if (!self)
            co_return;
        if (tagged) {
            // The size is that of the converted file, not the raw download.
            track->size = QString::number(QFileInfo(*job.convertedPath).size());
            what |= Change::Size;
            step(*track, QStringLiteral("Converting"), QStringLiteral("Done"));
            track->currentState = ProductState::finished;
            step(*track, QStringLiteral("Finish"), QStringLiteral("Done"));
        } else {
            step(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Failed"));
            track->currentState = ProductState::error;
        }
    }
    queue_->notifyTrack(album, track, what);
    // The refresh runs detached, so this handler returns before the album state is recomputed.
    spawnForAlbum(_refreshAlbumState(album), album, QStringLiteral("Album state not refreshed"));
}

// ---------------------------------------------------------------------------------------------
// Album state

void DownloadServiceImpl::_removeOriginals(const AlbumModel& album)
{
    // Every track is tagged by now (a track finishes only after its tagging), so nothing of
    // this album reads the originals or the cover copy any more.
    if (!album.downloadFolder || album.downloadFolder->isEmpty()
        || albumstate::originalFolderInUse(album, queueList()))
        return;
    // This point is reached only when a download folder is set and no queued album still needs it,
    // as judged by albumstate::originalFolderInUse. removeRecursively deletes the folder itself
    // together with its contents.
    QDir dir(*album.downloadFolder);
    if (dir.exists())
        dir.removeRecursively();
}

ProductState DownloadServiceImpl::_getAlbumState(AlbumModel& album)
{
    // A finished state deletes the originals as a side effect. Later refreshes find the folder
    // gone and leave it as it is.
    const ProductState state = albumstate::compute(album, goodiesDownloadOn());
    if (state == ProductState::finished)
        _removeOriginals(album);
    return state;
}

QCoro::Task<void> DownloadServiceImpl::_refreshAlbumState(AlbumPtr album)
{
    QPointer<DownloadServiceImpl> self(this);
    try {
        DownloadQueue::Changes what = Change::State;
        album->currentState = _getAlbumState(*album);
        if (album->currentState == ProductState::finished) {
            // A finished album gets its total size. If no number can be made, the throw below ends
            // the refresh with only a debug log, and the counters stay as they were.
            const auto size = albumstate::finishedSize(*album);
            if (!size)
                throw std::runtime_error("size is not a number");
            album->size = QString::number(*size);
            what |= Change::Size;
        }
        // The save is asked for before the change is announced: whoever hears of it (the
        // headless run ends on the last album's end) finds the save under way, not an idle service.
        QCoro::Task<void> saving = saveHistory();
        queue_->notifyAlbum(album, what);
        co_await std::move(saving);
        // If the album left the queue during the save, the counters are not refreshed.
        if (!self || !queue_->find(List::queue, album->id))
            co_return;
        refreshListCount();
    } catch (const std::exception& e) {
        if (self)
            log_->debug(withError(QStringLiteral("Album refresh ended"), e));
    }
}

// ---------------------------------------------------------------------------------------------
// Counters and commands

void DownloadServiceImpl::refreshListCount()
{
    const auto c = albumstate::count(awaitingList(), queueList());
    setCounts(c.awaiting, c.pending, c.active, c.done);
    // Once no transfer is active, the value saved when downloadProducts forced one transfer at a
    // time is restored.
    if (c.active == 0 && concurrencyForced_) {
        updateConcurrentDl(savedConcurrency_);
        concurrencyForced_ = false;
    }
}

void DownloadServiceImpl::updateConcurrentDl(int n)
{
    // The manager's limit and the announced property are set together, so they always agree.
    manager_->setMaxConcurrentDownloads(n);
    setConcurrentDownloads(n);
}

QCoro::Task<void> DownloadServiceImpl::resetState()
{
    const QList<AlbumPtr> albums = queueList();
    for (const auto& album : albums)
        if (albumstate::resetForRestart(*album))
            queue_->notifyAlbum(album, Change::State | Change::Items);
    refreshListCount();
    co_return;
}

QCoro::Task<void> DownloadServiceImpl::removeAlbum(AlbumPtr album)
{
    // Each running task is cancelled before the album leaves the lists.
    for (const auto& t : std::as_const(album->tracks))
        removeTrack(t);
    album->currentState = ProductState::finished;
    // The finished state is announced while the album is still listed, since albumChanged reaches
    // only listed albums.
    queue_->notifyAlbum(album, Change::State);
    // Every copy of the object, in either list.
    while (queue_->remove(List::queue, album->id)) {}
    while (queue_->remove(List::awaiting, album->id)) {}
    refreshListCount();
    co_await saveHistory();
}

void DownloadServiceImpl::removeTrack(TrackPtr track)
{
    // The task is looked up by trackId; when there is none, nothing happens.
    if (DownloadTask* task = manager_->getTask(track->trackId))
        task->cancel();
}

void DownloadServiceImpl::pauseAllDownloads()
{
    setIsPaused(true);
    manager_->pauseAllTasks();
    refreshListCount();
}

void DownloadServiceImpl::resumeAllDownloads()
{
    setIsPaused(false);
    manager_->resumeAllTasks();
    refreshListCount();
}

QCoro::Task<void> DownloadServiceImpl::clearQueued()
{
    setIsPaused(false);
    // Jobs are stopped in the manager and the converter before the lists are emptied.
    manager_->clearAll();
    converter_->clearConvertionQueue();
    queue_->clear(List::queue);
    queue_->clear(List::awaiting);
    // Jobs waiting in the manager are gone without a report; nothing is live any more.
    liveTracks_.clear();
    liveFiles_.clear();
    refreshListCount();
    co_await saveHistory();
}

QCoro::Task<void> DownloadServiceImpl::clearFinished()
{
    // Only the queue is affected; finished, canceled and failed albums are removed, with each run
    // of rows announced.
    queue_->removeIf(List::queue, [](const AlbumModel& a) {
        return a.currentState == ProductState::finished || a.currentState == ProductState::canceled
            || a.currentState == ProductState::error;
    });
    refreshListCount();
    co_await saveHistory();
}

void DownloadServiceImpl::sortByTitle()
{
    // The list is always sorted A to Z first. When sortAscending_ is true, it is then reversed to
    // Z to A. The flag flips on every call, so repeated calls alternate the order.
    queue_->sort(List::queue, [](const AlbumPtr& a, const AlbumPtr& b) { return a->title < b->title; });
    if (sortAscending_)
        queue_->reverse(List::queue);
    sortAscending_ = !sortAscending_;
}

bool DownloadServiceImpl::hasWorkInFlight() const
{
    // A save counts until its callers are released, so that a run never ends between the two.
    if (!manager_->jobQueue().isEmpty() || !manager_->activeTasks().isEmpty() || !liveTracks_.isEmpty()
        || history_->isSaving())
        return true;
    // Tracks that are downloaded or converting still wait on the converter, so they count as work
    // in flight.
    for (const auto& album : queueList())
        for (const auto& t : std::as_const(album->tracks))
            if (t->currentState == ProductState::downloaded || t->currentState == ProductState::converting)
                return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// History

QCoro::Task<void> DownloadServiceImpl::saveHistory()
{
    // The first callback builds one text per queued album, in queue order, leaving out the
    // awaiting list. The second callback hands those texts to the database.
    co_await history_->save([this] {
        QStringList texts;
        texts.reserve(queueList().size());
        for (const auto& album : queueList())
            texts.append(history_->text(album));
        return texts;
    }, [this](QStringList texts) { return db_->saveHistoryTexts(std::move(texts)); });
}

}  // namespace vorna
