#include "download/DownloadServiceImpl.h"

#include "analytics/AnalitycsService.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "download/DownloadManager.h"
#include "download/DownloadTask.h"
#include "download/HistoryWriter.h"
#include "model/AlbumModel.h"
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

#include <algorithm>

namespace vorna {

namespace {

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
    return ProductState::error;
}

bool isStartable(ProductState s)
{
    return s == ProductState::idle || s == ProductState::paused || s == ProductState::error
        || s == ProductState::canceled;
}

// States in which a track still has work under way that reads or writes its album's "original"
// folder: a transfer, a conversion or a tagging.
bool usesOriginalFolder(ProductState s)
{
    return s == ProductState::pending || s == ProductState::downloading || s == ProductState::paused
        || s == ProductState::downloaded || s == ProductState::converting || s == ProductState::converted;
}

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
    driveFullCheck_ = [] { return utils::isDriveFull(); };

    // Whoever changes a queued album announces it; its stored text is then made again.
    connect(this, &DownloadService::albumChanged, this, [this](const AlbumPtr& album) { markAlbumChanged(album); });
}

DownloadServiceImpl::~DownloadServiceImpl()
{
    // A save still waiting for its turn goes to the store now, so the last changes are kept.
    if (history_->hasPending()) {
        try {
            history_->flush(false);
        } catch (const std::exception& e) {
            log_->error(withError(QStringLiteral("History not saved"), e));
        }
    }
}

void DownloadServiceImpl::onInit()
{
    int n = 2;
    if (Settings* s = settingsRecord(); s && s->simultaneousDownload)
        n = *s->simultaneousDownload;
    manager_->setMaxConcurrentDownloads(n);
    setConcurrentDownloads(n);
    connect(manager_, &DownloadManager::taskStarted, this, &DownloadServiceImpl::downloadStateChanged);
    savedConcurrency_ = concurrentDownloads();
    connect(converter_, &AudioConvertService::converted, this, [this](const ConvertJob& job) { trackConverted(job); });
}

Settings* DownloadServiceImpl::settingsRecord() const
{
    return db_ ? db_->settings() : nullptr;
}

bool DownloadServiceImpl::coverDownloadOn() const
{
    Settings* s = settingsRecord();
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

void DownloadServiceImpl::publishAlbum(const AlbumPtr& album)
{
    emit albumChanged(album);
}

void DownloadServiceImpl::markAlbumChanged(const AlbumPtr& album)
{
    history_->forget(album.get());
}

// ---------------------------------------------------------------------------------------------
// Walking the queue

QCoro::Task<void> DownloadServiceImpl::downloadProducts()
{
    QPointer<DownloadServiceImpl> self(this);
    setIsPaused(false);
    // The list may grow (or shrink) while we wait for an album; each album is judged when its
    // turn comes.
    for (int i = 0; i < queueList_.size(); ++i) {
        AlbumPtr album = queueList_.at(i);
        if (!isStartable(album->currentState))
            continue;
        int copies = 0;
        for (const auto& other : std::as_const(queueList_))
            if (isStartable(other->currentState) && other->vornaId == album->vornaId)
                ++copies;
        if (copies > 1) {
            // Copies of one album write to the same paths: one file at a time until they are done.
            if (!concurrencyForced_)
                savedConcurrency_ = concurrentDownloads();
            updateConcurrentDl(1);
            concurrencyForced_ = true;
        }
        co_await downloadProduct(album);
        if (!self)
            co_return;
    }
}

QCoro::Task<void> DownloadServiceImpl::downloadProduct(AlbumPtr album)
{
    QPointer<DownloadServiceImpl> self(this);
    album->downloadFolder = co_await getDownloadFolderPath(album);
    album->outputFolder = co_await getDestinationFolderPath(album);
    publishAlbum(album);

    if (co_await driveFullCheck_()) {
        if (!self)
            co_return;
        album->currentState = ProductState::error;
        for (const auto& t : std::as_const(album->tracks))
            t->currentState = ProductState::error;
        publishAlbum(album);
        refreshListCount();
        co_await dialogs().showMessage(qtTrId("state_error"), qtTrId("notenoughdiskspace"));
        co_return;
    }
    if (!self)
        co_return;

    co_await downloadCover(album);
    const QString itemType = album->tracks.size() == 1 ? QStringLiteral("TRACK") : QStringLiteral("ALBUM");
    const QList<TrackPtr> tracks = album->tracks;
    for (const auto& track : tracks) {
        analytics_->trackDownload(itemType, track->selectedFormat.value_or(QString()), track->quality());
        co_await downloadFile(album, track);
        if (!self)
            co_return;
    }
    co_await downloadGoodies(album);
}

QCoro::Task<bool> DownloadServiceImpl::downloadFile(AlbumPtr album, TrackPtr track)
{
    return queueTrack(std::move(album), std::move(track), false);
}

QCoro::Task<bool> DownloadServiceImpl::queueTrack(AlbumPtr album, TrackPtr track, bool claimHeld)
{
    if (track->currentState != ProductState::idle && track->currentState != ProductState::error) {
        if (claimHeld)
            releaseClaim(track.get());
        co_return false;
    }
    // Several walks (and automatic retries) may reach the same track while it waits for its
    // folders below; only the first one that gets here queues it.
    if (!claimHeld && liveTracks_.contains(track.get()))
        co_return false;
    if (!track->downloadUrl || track->downloadUrl->isEmpty()) {
        log_->error("Download url not set");
        releaseClaim(track.get());
        co_return false;
    }
    liveTracks_.insert(track.get());

    QPointer<DownloadServiceImpl> self(this);
    QString outputFolder;
    QString downloadFolder;
    QString name;
    try {
        Settings* s = settingsRecord();
        if (!s || !s->fileStructure)
            throw std::runtime_error("settings not loaded");
        name = replaceTags(*s->fileStructure, *album, track.get()) + track->extension.value_or(QString());
        outputFolder = co_await getDestinationFolderPath(album, track);
        downloadFolder = co_await getDownloadFolderPath(album);
    } catch (...) {
        if (self)
            releaseClaim(track.get());
        throw;
    }
    if (!self)
        co_return false;

    AlbumPtr queued;
    for (const auto& a : std::as_const(queueList_))
        if (a->id == album->id) {
            queued = a;
            break;
        }
    TrackPtr target = queued ? findTrack(*queued, track->trackId) : TrackPtr();
    if (!queued || !target) {
        releaseClaim(track.get());
        co_return false;
    }
    if (target != track) {
        // Another object stands for this track in the queue: it is the one the job reports to.
        releaseClaim(track.get());
        if (!claimHeld && liveTracks_.contains(target.get()))
            co_return false;
        liveTracks_.insert(target.get());
    }

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (queued->currentState == ProductState::idle || queued->currentState == ProductState::error) {
        queued->currentState = ProductState::pending;
        queued->downloadDate = now;
    }
    target->currentState = ProductState::pending;
    target->downloadFolder = downloadFolder;
    target->outputFolder = outputFolder;
    target->downloadFilename = naming::trackFileName(name, downloadFolder);
    target->downloadDate = now;
    QDir().mkpath(downloadFolder);

    manager_->addJob(makeDownloadJob(*target->downloadUrl, target->downloadFullPath(), DownloadType::track,
                                     queued, target->trackId));
    publishAlbum(queued);
    refreshListCount();
    co_return true;
}

// ---------------------------------------------------------------------------------------------
// Following the tasks

void DownloadServiceImpl::downloadStateChanged(DownloadTask* task)
{
    // Keep the job, not the task: the manager deletes a task once it has ended.
    const DownloadJobPtr job = task->job();
    connect(task, &DownloadTask::stateChanged, this, [this, job](DownloadState state) { onTaskState(job, state); });
    if (job->type == DownloadType::track && job->id) {
        const TrackPtr track = findTrack(*job->album, *job->id);
        if (track)
            connect(task, &DownloadTask::progressChanged, this,
                    [this, album = job->album, track](double p) { emit trackProgress(album, track, p); });
    }
}

QCoro::Task<void> DownloadServiceImpl::onTaskState(DownloadJobPtr job, DownloadState state)
{
    QPointer<DownloadServiceImpl> self(this);
    const AlbumPtr album = job->album;
    ProductState s = toProductState(state);

    switch (job->type) {
    case DownloadType::track: {
        const TrackPtr track = job->id ? findTrack(*album, *job->id) : TrackPtr();
        if (!track)
            co_return;
        track->currentState = s;
        album->currentState = s;
        publishAlbum(album);
        if (s == ProductState::downloaded) {
            releaseClaim(track.get());
            step(*track, QStringLiteral("Downloading"), QStringLiteral("Done"));
            track->currentState = ProductState::converting;
            converter_->addToConvertionQueue(ConvertJob{album, track, std::nullopt});
        } else if (s == ProductState::error) {
            if (track->retryCount >= 2) {
                releaseClaim(track.get());
                step(*track, QStringLiteral("Downloading"), QStringLiteral("Failed"));
            } else {
                step(*track, QStringLiteral("Downloading"), QStringLiteral("Retry"));
                co_await QCoro::sleepFor(retryDelay_);
                if (!self)
                    co_return;
                track->retryCount += 1;
                co_await retryTrack(album, track, true);
                if (!self)
                    co_return;
            }
        } else if (s == ProductState::canceled) {
            releaseClaim(track.get());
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
        if (s == ProductState::downloaded) {
            goodie->size = QString::number(QFileInfo(job->path).size());
            s = ProductState::finished;
        }
        goodie->currentState = s;
        album->currentState = s;
        publishAlbum(album);
        break;
    }
    case DownloadType::cover: {
        if (!coverDownloadOn())
            co_return;
        const QString target = album->coverPath();
        if (state == DownloadState::finished && QFileInfo::exists(job->path) && !target.isEmpty()
            && !QFileInfo::exists(target)) {
            // Through a temporary name, so an interrupted copy never leaves a half picture.
            const QString tmp = target + QStringLiteral(".copy");
            QFile::remove(tmp);
            if (QFile::copy(job->path, tmp) && !QFile::rename(tmp, target))
                QFile::remove(tmp);
        }
        break;
    }
    }
    co_await _refreshAlbumState(album);
}

QCoro::Task<void> DownloadServiceImpl::retryDownload(AlbumPtr album, TrackPtr track)
{
    co_await retryTrack(std::move(album), std::move(track), false);
}

QCoro::Task<void> DownloadServiceImpl::retryTrack(AlbumPtr album, TrackPtr track, bool claimHeld)
{
    QPointer<DownloadServiceImpl> self(this);
    track->currentState = ProductState::idle;
    publishAlbum(album);
    try {
        if (track->token) {
            const auto url = co_await getTrackToken(QStringList(*track->token));
            if (!self)
                co_return;
            if (url)
                track->downloadUrl = *url;
        }
        co_await queueTrack(album, track, claimHeld);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        releaseClaim(track.get());
        log_->error(withError(QStringLiteral("Retry of track ") + track->trackId + QStringLiteral(" failed"), e));
    }
}

QCoro::Task<void> DownloadServiceImpl::retryAlbum(QString albumId)
{
    for (const auto& album : std::as_const(queueList_)) {
        if (album->id != albumId)
            continue;
        for (const auto& t : std::as_const(album->tracks))
            if (t->currentState == ProductState::error)
                t->currentState = ProductState::idle;
        publishAlbum(album);
        co_await downloadProducts();
        co_return;
    }
}

QCoro::Task<void> DownloadServiceImpl::trackConverted(ConvertJob job)
{
    QPointer<DownloadServiceImpl> self(this);
    const AlbumPtr album = job.album;
    const TrackPtr track = job.track;
    if (!album || !track)
        co_return;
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
            track->size = QString::number(QFileInfo(*job.convertedPath).size());
            step(*track, QStringLiteral("Converting"), QStringLiteral("Done"));
            track->currentState = ProductState::finished;
            step(*track, QStringLiteral("Finish"), QStringLiteral("Done"));
        } else {
            step(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Failed"));
            track->currentState = ProductState::error;
        }
    }
    publishAlbum(album);
    _refreshAlbumState(album);
}

// ---------------------------------------------------------------------------------------------
// Album state

bool DownloadServiceImpl::originalFolderInUse(const AlbumModel& album) const
{
    // Copies of one album share their folders; one copy finishing must not pull the originals
    // away from a copy still downloading or converting them.
    for (const auto& other : queueList_) {
        if (other.get() == &album || other->downloadFolder != album.downloadFolder)
            continue;
        for (const auto& t : std::as_const(other->tracks))
            if (usesOriginalFolder(t->currentState))
                return true;
    }
    return false;
}

ProductState DownloadServiceImpl::_getAlbumState(AlbumModel& album)
{
    const bool goodies = goodiesDownloadOn();
    if (goodies)
        for (const auto& g : std::as_const(album.goodies))
            if (g->currentState == ProductState::error)
                return ProductState::error;
    for (const auto& t : std::as_const(album.tracks))
        if (t->currentState == ProductState::error)
            return ProductState::error;
    const bool tracksPending = std::all_of(album.tracks.cbegin(), album.tracks.cend(),
                                           [](const TrackPtr& t) { return t->currentState == ProductState::pending; });
    const bool goodiesPending = !goodies
        || std::all_of(album.goodies.cbegin(), album.goodies.cend(),
                       [](const GoodiePtr& g) { return g->currentState == ProductState::pending; });
    if (tracksPending && goodiesPending)
        return ProductState::pending;
    for (const auto& t : std::as_const(album.tracks))
        if (t->currentState != ProductState::finished)
            return ProductState::inprogress;

    // Every track is tagged by now (a track finishes only after its tagging), so nothing of
    // this album reads the originals or the cover copy any more.
    if (album.downloadFolder && !album.downloadFolder->isEmpty() && !originalFolderInUse(album)) {
        QDir dir(*album.downloadFolder);
        if (dir.exists())
            dir.removeRecursively();
    }
    return ProductState::finished;
}

QCoro::Task<void> DownloadServiceImpl::_refreshAlbumState(AlbumPtr album)
{
    QPointer<DownloadServiceImpl> self(this);
    try {
        album->currentState = _getAlbumState(*album);
        if (album->currentState == ProductState::finished) {
            qint64 total = 0;
            auto add = [&total](const std::optional<QString>& size) {
                bool ok = false;
                const qint64 v = size.value_or(QString()).toLongLong(&ok);
                if (!ok)
                    throw std::runtime_error("size is not a number");
                total += v;
            };
            for (const auto& t : std::as_const(album->tracks))
                if (t->currentState == ProductState::finished)
                    add(t->size);
            for (const auto& g : std::as_const(album->goodies))
                if (g->currentState == ProductState::finished)
                    add(g->size);
            album->size = QString::number(total);
        }
        markAlbumChanged(album);
        co_await saveHistory();
        if (!self)
            co_return;
        bool found = false;
        for (const auto& a : std::as_const(queueList_))
            if (a->id == album->id) {
                found = true;
                break;
            }
        if (!found)
            co_return;
        publishAlbum(album);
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
    int awaiting = 0;
    for (const auto& a : std::as_const(awaitingList_))
        if (a->currentState == ProductState::idle)
            ++awaiting;
    int pending = 0, active = 0, done = 0;
    for (const auto& a : std::as_const(queueList_)) {
        const ProductState s = a->currentState;
        if (s == ProductState::idle || s == ProductState::pending || s == ProductState::paused || s == ProductState::error)
            ++pending;
        if (s != ProductState::idle && s != ProductState::paused && s != ProductState::finished
            && s != ProductState::error && s != ProductState::canceled)
            ++active;
        if (s == ProductState::finished || s == ProductState::canceled)
            ++done;
    }
    setCounts(awaiting, pending, active, done);
    if (active == 0 && concurrencyForced_) {
        updateConcurrentDl(savedConcurrency_);
        concurrencyForced_ = false;
    }
}

void DownloadServiceImpl::updateConcurrentDl(int n)
{
    manager_->setMaxConcurrentDownloads(n);
    setConcurrentDownloads(n);
}

QCoro::Task<void> DownloadServiceImpl::resetState()
{
    for (const auto& album : std::as_const(queueList_)) {
        if (album->currentState == ProductState::inprogress || album->currentState == ProductState::pending)
            album->currentState = ProductState::idle;
        for (const auto& t : std::as_const(album->tracks))
            if (t->currentState != ProductState::finished && t->currentState != ProductState::error
                && t->currentState != ProductState::canceled)
                t->currentState = ProductState::idle;
        markAlbumChanged(album);
    }
    emit queueListChanged();
    refreshListCount();
    co_return;
}

QCoro::Task<void> DownloadServiceImpl::removeAlbum(AlbumPtr album)
{
    for (const auto& t : std::as_const(album->tracks))
        removeTrack(t);
    album->currentState = ProductState::finished;
    queueList_.removeAll(album);
    awaitingList_.removeAll(album);
    history_->forget(album.get());
    emit queueListChanged();
    emit awaitingListChanged();
    refreshListCount();
    co_await saveHistory();
}

void DownloadServiceImpl::removeTrack(TrackPtr track)
{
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
    manager_->clearAll();
    converter_->clearConvertionQueue();
    queueList_.clear();
    awaitingList_.clear();
    // Jobs waiting in the manager are gone without a report; nothing is live any more.
    liveTracks_.clear();
    emit queueListChanged();
    emit awaitingListChanged();
    refreshListCount();
    co_await saveHistory();
}

QCoro::Task<void> DownloadServiceImpl::clearFinished()
{
    queueList_.erase(std::remove_if(queueList_.begin(), queueList_.end(),
                                    [](const AlbumPtr& a) {
                                        return a->currentState == ProductState::finished
                                            || a->currentState == ProductState::canceled
                                            || a->currentState == ProductState::error;
                                    }),
                     queueList_.end());
    emit queueListChanged();
    refreshListCount();
    co_await saveHistory();
}

void DownloadServiceImpl::sortByTitle()
{
    auto byTitle = [](const AlbumPtr& a, const AlbumPtr& b) { return a->title < b->title; };
    std::stable_sort(queueList_.begin(), queueList_.end(), byTitle);
    if (sortAscending_)
        std::reverse(queueList_.begin(), queueList_.end());
    sortAscending_ = !sortAscending_;
    emit queueListChanged();
}

bool DownloadServiceImpl::hasWorkInFlight() const
{
    if (!manager_->jobQueue().isEmpty() || !manager_->activeTasks().isEmpty() || !liveTracks_.isEmpty()
        || history_->hasPending())
        return true;
    for (const auto& album : queueList_)
        for (const auto& t : std::as_const(album->tracks))
            if (t->currentState == ProductState::downloaded || t->currentState == ProductState::converting)
                return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// History

QCoro::Task<void> DownloadServiceImpl::saveHistory()
{
    co_await history_->save([this] {
        QStringList texts;
        texts.reserve(queueList_.size());
        for (const auto& album : std::as_const(queueList_))
            texts.append(history_->text(album));
        return texts;
    }, [this](QStringList texts) { return db_->saveHistoryTexts(std::move(texts)); });
}

}  // namespace vorna
