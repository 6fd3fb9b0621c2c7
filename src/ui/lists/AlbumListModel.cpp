/*
 * Presents one of the download queue's lists as a flat Qt list model of albums. It keeps its own
 * copy of the rows, taken at construction and then kept in step by the queue's insert, remove and
 * move signals, plus a per-album cache of CD sections. Child track and goodie models are made on
 * first request, kept per album id, and deleted once no row with that id is left. Changes that are
 * only progress mark albums and tracks and start a single-shot timer, whose flushProgress sends
 * them in one batch.
 */
#include "ui/lists/AlbumListModel.h"

#include "core/Utils.h"
#include "model/AlbumModel.h"
#include "ui/lists/GoodieListModel.h"
#include "ui/lists/StateLabels.h"
#include "ui/lists/TrackListModel.h"

namespace vorna::ui {

using Change = DownloadQueue::Change;
using Changes = DownloadQueue::Changes;

AlbumListModel::AlbumListModel(DownloadQueue* queue, DownloadQueue::List list, QObject* parent)
    : QAbstractListModel(parent), queue_(queue), list_(list), rows_(queue->albums(list))
{
    for (const AlbumPtr& album : std::as_const(rows_))
        sections_.insert(album->id, cdSections(*album));
    progressTimer_.setSingleShot(true);
    progressTimer_.setInterval(progressInterval);
    connect(&progressTimer_, &QTimer::timeout, this, &AlbumListModel::flushProgress);
    connect(queue, &DownloadQueue::albumsInserted, this, &AlbumListModel::onInserted);
    connect(queue, &DownloadQueue::albumsRemoved, this, &AlbumListModel::onRemoved);
    connect(queue, &DownloadQueue::albumMoved, this, &AlbumListModel::onMoved);
    connect(queue, &DownloadQueue::albumChanged, this, &AlbumListModel::onAlbumChanged);
    connect(queue, &DownloadQueue::trackChanged, this, &AlbumListModel::onTrackChanged);
    connect(queue, &DownloadQueue::goodieChanged, this, &AlbumListModel::onGoodieChanged);
    // The reported fraction is dropped; progressOf reads it back from the queue when the role is
    // asked for.
    connect(queue, &DownloadQueue::trackProgressChanged, this,
            [this](const QString& albumId, const QString& trackId, double) { onTrackProgress(albumId, trackId); });
}

AlbumListModel::~AlbumListModel() = default;

int AlbumListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

AlbumPtr AlbumListModel::albumAt(int row) const
{
    // Out-of-range rows give a null pointer, which data, setData, tracks and goodies turn into an
    // empty result.
    return row >= 0 && row < rows_.size() ? rows_.at(row) : AlbumPtr();
}

int AlbumListModel::rowOf(const QString& albumId) const
{
    // Linear scan that returns the first row with that id, or -1 when there is none.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i)->id == albumId)
            return i;
    return -1;
}

QHash<int, QByteArray> AlbumListModel::roleNames() const
{
    return {
        {AlbumIdRole, "albumId"},
        {TitleRole, "title"},
        {ArtistRole, "artist"},
        {CoverRole, "cover"},
        {FormatRole, "format"},
        {QualityRole, "quality"},
        {SizeTextRole, "sizeText"},
        {TrackCountRole, "trackCount"},
        {CdCountRole, "cdCount"},
        {StateRole, "state"},
        {StateLabelKeyRole, "stateLabelKey"},
        {StateColorRole, "stateColor"},
        {IsExpandedRole, "isExpanded"},
        {ProgressRole, "progress"},
        {CdSectionsRole, "cdSections"},
        {ShowGoodiesRole, "showGoodies"},
        {TracksRole, "tracks"},
        {GoodiesRole, "goodies"},
    };
}

QVariantList AlbumListModel::cdSections(const AlbumModel& album) const
{
    QVariantList sections;
    if (album.cdCount < 2)
        return sections;
    // Three discs of 10, 1 and 8 tracks give sections for discs 1 and 3 in the awaiting list and
    // for all three elsewhere.
    for (int disc = 1; disc <= album.cdCount; ++disc) {
        const int n = int(album.getCdTracks(disc).size());
        // While waiting, a disc of a single track has no group: it goes with the album as a whole.
        if (list_ == DownloadQueue::List::awaiting && n < 2)
            continue;
        sections << QVariantMap{{QStringLiteral("disc"), disc}, {QStringLiteral("trackCount"), n}};
    }
    return sections;
}

double AlbumListModel::progressOf(const AlbumModel& album) const
{
    // Weighted by the track sizes when they are known; a plain average otherwise.
    double done = 0;
    double total = 0;
    double share = 0;
    // A finished 100-byte track and a 300-byte track halfway through give (100 + 150) / 400 =
    // 0.625. A track whose size is missing or not positive adds to share but not to the byte
    // totals, so once any size is known, unsized tracks drop out of the result.
    for (const TrackPtr& track : album.tracks) {
        double p = 0;
        // A finished transfer counts as 1, a downloading track takes the queue's current fraction,
        // and every other state counts as 0.
        if (isTransferDone(track->currentState))
            p = 1;
        else if (track->currentState == ProductState::downloading)
            p = queue_->trackProgress(album.id, track->trackId);
        share += p;
        bool ok = false;
        const double bytes = track->size.value_or(QString()).toDouble(&ok);
        if (ok && bytes > 0) {
            done += p * bytes;
            total += bytes;
        }
    }
    // With no tracks listed, the album's own state decides: all or nothing.
    if (album.tracks.isEmpty())
        return isTransferDone(album.currentState) ? 1.0 : 0.0;
    if (total > 0)
        return done / total;
    return share / double(album.tracks.size());
}

QVariant AlbumListModel::data(const QModelIndex& index, int role) const
{
    const AlbumPtr album = albumAt(index.row());
    if (!album || index.parent().isValid())
        return {};
    switch (role) {
    case AlbumIdRole: return album->id;
    case Qt::DisplayRole:
    case TitleRole: return album->title;
    case ArtistRole: return album->artist.value_or(QString());
    case CoverRole: return album->cover.value_or(QString());
    case FormatRole: return album->format.value_or(QString());
    case QualityRole: return album->quality();
    case SizeTextRole: return utils::filesize(album->size.value_or(QString()));
    // Uses the stated track count when there is one, otherwise the number of tracks loaded so far.
    case TrackCountRole: return int(album->trackCount.value_or(album->tracks.size()));
    case CdCountRole: return album->cdCount;
    case StateRole: return productStateName(album->currentState);
    case StateLabelKeyRole: {
        const char* key = stateLabel(album->currentState).key;
        return key ? QString::fromLatin1(key) : QString();
    }
    case StateColorRole: return stateLabel(album->currentState).color;
    case IsExpandedRole: return album->isExpanded;
    case ProgressRole: return progressOf(*album);
    // Served from the cache that onInserted and onAlbumChanged keep up to date, not recomputed on
    // each read.
    case CdSectionsRole: return sections_.value(album->id);
    case ShowGoodiesRole: return album->cdCount < 2;
    // The child model is created on the first read, and later reads return the same object.
    case TracksRole: return QVariant::fromValue(static_cast<QObject*>(tracks(index.row(), 0)));
    case GoodiesRole: return QVariant::fromValue(static_cast<QObject*>(goodies(index.row())));
    default: return {};
    }
}

Qt::ItemFlags AlbumListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool AlbumListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const AlbumPtr album = albumAt(index.row());
    if (!album || role != IsExpandedRole || album->isExpanded == value.toBool())
        return false;
    album->isExpanded = value.toBool();
    // The queue tells every list (this one included) and the history writer.
    queue_->notifyAlbum(album, Change::Other);
    // No dataChanged is sent here; it comes back through onAlbumChanged with Change::Other, whose
    // roles include IsExpandedRole.
    return true;
}

TrackListModel* AlbumListModel::tracks(int row, int disc) const
{
    const AlbumPtr album = albumAt(row);
    if (!album)
        return nullptr;
    // children_ is filled from a const method, hence the const_cast for the parent. There is one
    // model per album id and disc, so tracks(row, 0) and tracks(row, 2) are separate objects.
    Children& c = children_[album->id];
    TrackListModel*& model = c.tracks[disc];
    if (!model)
        model = new TrackListModel(queue_, album, disc, const_cast<AlbumListModel*>(this));
    return model;
}

GoodieListModel* AlbumListModel::goodies(int row) const
{
    const AlbumPtr album = albumAt(row);
    if (!album)
        return nullptr;
    Children& c = children_[album->id];
    if (!c.goodies)
        c.goodies = new GoodieListModel(album, const_cast<AlbumListModel*>(this));
    return c.goodies;
}

void AlbumListModel::dropChildren(const QString& albumId)
{
    if (rowOf(albumId) >= 0)
        return;  // another copy is still listed
    // Only when the last row with this id is gone are the section cache, the pending progress mark
    // and the child models cleared; deleteLater defers the deletions to the event loop.
    sections_.remove(albumId);
    dirtyAlbums_.remove(albumId);
    const Children c = children_.take(albumId);
    for (TrackListModel* m : c.tracks)
        m->deleteLater();
    if (c.goodies)
        c.goodies->deleteLater();
}

void AlbumListModel::onInserted(DownloadQueue::List list, int first, int last)
{
    if (list != list_)
        return;
    // The queue has already inserted the albums, so rows first to last of its list, both ends
    // inclusive, are the new ones.
    const QList<AlbumPtr>& source = queue_->albums(list_);
    beginInsertRows({}, first, last);
    for (int i = first; i <= last; ++i) {
        rows_.insert(i, source.at(i));
        sections_.insert(source.at(i)->id, cdSections(*source.at(i)));
    }
    endInsertRows();
    emit countChanged();
}

void AlbumListModel::onRemoved(DownloadQueue::List list, int first, int last, const QStringList& ids)
{
    if (list != list_)
        return;
    beginRemoveRows({}, first, last);
    rows_.remove(first, last - first + 1);
    endRemoveRows();
    // Children are dropped after endRemoveRows, so rowOf sees the shortened list and can tell
    // whether another copy of the id remains.
    for (const QString& id : ids)
        dropChildren(id);
    emit countChanged();
}

void AlbumListModel::onMoved(DownloadQueue::List list, int from, int to)
{
    if (list != list_ || from == to)
        return;
    // Qt wants the destination in the old numbering, one past the target when moving down: moving
    // row 1 to row 3 passes 4, while QList::move(1, 3) takes the target itself.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    rows_.move(from, to);
    endMoveRows();
}

void AlbumListModel::onAlbumChanged(DownloadQueue::List list, int row, const QString& albumId, Changes what)
{
    if (list != list_)
        return;
    // row is only a hint; if it is stale or points at another album, the id is searched for.
    if (row < 0 || row >= rows_.size() || rows_.at(row)->id != albumId)
        row = rowOf(albumId);
    if (row < 0)
        return;
    // A change that is only progress waits for the timer; any other flag, alone or mixed with
    // progress, is sent at once.
    if (what == Changes(Change::Progress)) {
        dirtyAlbums_.insert(albumId);
        scheduleProgress();
        return;
    }
    const AlbumPtr album = rows_.at(row);
    QList<int> roles;
    // progressOf reads the track states, sizes and track list, so each of these changes can move
    // the bar.
    if (what & (Change::State | Change::Progress | Change::Size | Change::Items))
        roles << ProgressRole;
    if (what & Change::State)
        roles << StateRole << StateLabelKeyRole << StateColorRole;
    if (what & Change::Size)
        roles << SizeTextRole;
    if (what & Change::Format)
        roles << FormatRole;
    if (what & Change::Other)
        roles << TitleRole << ArtistRole << CoverRole << QualityRole << TrackCountRole << CdCountRole
              << IsExpandedRole << ShowGoodiesRole;
    if (what & (Change::Items | Change::Other)) {
        // The CD sections are told only when they really differ: a track changing state must not
        // rebuild the album's sections.
        const QVariantList sections = cdSections(*album);
        if (sections != sections_.value(albumId)) {
            sections_.insert(albumId, sections);
            roles << CdSectionsRole;
        }
        const auto it = children_.constFind(albumId);
        if (it != children_.constEnd()) {
            for (TrackListModel* m : it->tracks)
                m->sync();
            if (it->goodies)
                it->goodies->sync();
        }
    }
    if (what & Change::Format) {
        const auto it = children_.constFind(albumId);
        if (it != children_.constEnd())
            for (TrackListModel* m : it->tracks)
                m->formatChanged();
    }
    if (roles.isEmpty())
        return;
    emit dataChanged(index(row), index(row), roles);
}

void AlbumListModel::onTrackChanged(const QString& albumId, const QString& trackId, Changes what)
{
    // Track changes matter only to child models already made; with none, nothing is done.
    const auto it = children_.constFind(albumId);
    if (it == children_.constEnd())
        return;
    if (what == Changes(Change::Progress)) {
        onTrackProgress(albumId, trackId);
        return;
    }
    for (TrackListModel* m : it->tracks)
        m->trackChanged(trackId, what);
}

void AlbumListModel::onGoodieChanged(const QString& albumId, const QString& goodieId, Changes what)
{
    const auto it = children_.constFind(albumId);
    if (it != children_.constEnd() && it->goodies)
        it->goodies->goodieChanged(goodieId, what);
}

void AlbumListModel::onTrackProgress(const QString& albumId, const QString& trackId)
{
    // With no child models there is nothing to mark, so the timer is not started.
    const auto it = children_.constFind(albumId);
    if (it == children_.constEnd())
        return;
    for (TrackListModel* m : it->tracks)
        m->markProgress(trackId);
    scheduleProgress();
}

void AlbumListModel::scheduleProgress()
{
    // The first tick starts the clock; those that follow within the interval join it.
    if (!progressTimer_.isActive())
        progressTimer_.start();
}

void AlbumListModel::flushProgress()
{
    // The exchange empties the set before the signals go out, so marks made during them wait for
    // the next round. Every row with a marked id is refreshed, not just the first.
    const QSet<QString> dirty = std::exchange(dirtyAlbums_, {});
    for (const QString& id : dirty)
        for (int row = 0; row < rows_.size(); ++row)
            if (rows_.at(row)->id == id)
                emit dataChanged(index(row), index(row), {ProgressRole});
    for (const Children& c : std::as_const(children_))
        for (TrackListModel* m : c.tracks)
            m->flushProgress();
}

}  // namespace vorna::ui
