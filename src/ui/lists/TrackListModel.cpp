/*
 * Presents the tracks of one album, or of one CD when `disc_` is above 0, as list rows over a
 * private copy of the wanted track pointers. `sync` turns differences between that copy and the
 * album's current list into single-row removals and insertions, with a reset when the order
 * changed. `trackChanged` maps a change set to the roles it touches. Pure progress ticks are only
 * collected in `dirty_` and told later, together, by `flushProgress`. Progress reads ask the
 * queue, and every other role reads the shared track objects.
 */
#include "ui/lists/TrackListModel.h"

#include "core/Utils.h"
#include "model/AlbumModel.h"
#include "ui/lists/StateLabels.h"

namespace vorna::ui {

using Change = DownloadQueue::Change;

TrackListModel::TrackListModel(DownloadQueue* queue, AlbumPtr album, int disc, QObject* parent)
    : QAbstractListModel(parent), queue_(queue), album_(std::move(album)), disc_(disc), rows_(wanted())
{
}

QList<TrackPtr> TrackListModel::wanted() const
{
    // With `disc_` 0 the model covers all of the album's tracks; otherwise only those of that CD.
    return disc_ > 0 ? album_->getCdTracks(disc_) : album_->tracks;
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

TrackPtr TrackListModel::trackAt(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row) : TrackPtr();
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {
        {TrackIdRole, "trackId"},
        {TrackNumberRole, "trackNumber"},
        {TitleRole, "title"},
        {DiscRole, "disc"},
        {FormatRole, "format"},
        {QualityRole, "quality"},
        {SizeTextRole, "sizeText"},
        {StateRole, "state"},
        {StateLabelKeyRole, "stateLabelKey"},
        {StateColorRole, "stateColor"},
        {ProgressRole, "progress"},
    };
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    const TrackPtr track = trackAt(index.row());
    if (!track || index.parent().isValid())
        return {};
    switch (role) {
    case TrackIdRole: return track->trackId;
    case TrackNumberRole: return track->trackNumber;
    case Qt::DisplayRole:
    case TitleRole: return track->trackTitle;
    // A track with no disc number shows as disc 1.
    case DiscRole: return int(track->trackDisc.value_or(1));
    case FormatRole: return track->selectedFormat.value_or(QString());
    case QualityRole: return track->quality();
    case SizeTextRole: {
        // Tracks leave the cell empty rather than show a dash.
        const QString text = utils::filesize(track->size.value_or(QString()));
        return text == QLatin1String("-") ? QString() : text;
    }
    case StateRole: return productStateName(track->currentState);
    case StateLabelKeyRole: {
        const char* key = stateLabel(track->currentState).key;
        return key ? QString::fromLatin1(key) : QString();
    }
    case StateColorRole: return stateLabel(track->currentState).color;
    case ProgressRole:
        // Finished and converted states count as fully on disk. Only a downloading track asks the
        // queue for its share, and any other state shows 0.
        if (isTransferDone(track->currentState))
            return 1.0;
        return track->currentState == ProductState::downloading
                   ? queue_->trackProgress(album_->id, track->trackId)
                   : 0.0;
    default: return {};
    }
}

// More than one row can share a track id, so all of them are returned.
QList<int> TrackListModel::rowsOf(const QString& trackId) const
{
    QList<int> rows;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i)->trackId == trackId)
            rows << i;
    return rows;
}

void TrackListModel::sync()
{
    const QList<TrackPtr> target = wanted();
    if (target == rows_)
        return;
    const int before = int(rows_.size());
    // Removals first, from the end so that the rows above keep their numbers.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (target.contains(rows_.at(i)))
            continue;
        beginRemoveRows({}, i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
    // Then whatever is new, at its place.
    for (int i = 0; i < target.size(); ++i) {
        if (i < rows_.size() && rows_.at(i) == target.at(i))
            continue;
        if (rows_.contains(target.at(i)))
            break;  // a reorder: handled below
        beginInsertRows({}, i, i);
        rows_.insert(i, target.at(i));
        endInsertRows();
    }
    if (rows_ != target) {
        // The engine never reorders tracks; should it ever, the list is read anew.
        beginResetModel();
        rows_ = target;
        endResetModel();
    }
    if (rows_.size() != before)
        emit countChanged();
}

void TrackListModel::trackChanged(const QString& trackId, DownloadQueue::Changes what)
{
    // A change that is only progress is deferred; combined with other changes, progress is told
    // right away.
    if (what == DownloadQueue::Changes(Change::Progress)) {
        markProgress(trackId);
        return;
    }
    QList<int> roles;
    if (what & Change::State)
        roles << StateRole << StateLabelKeyRole << StateColorRole << ProgressRole;
    else if (what & Change::Progress)
        roles << ProgressRole;
    if (what & Change::Size)
        roles << SizeTextRole;
    if (what & Change::Format)
        roles << FormatRole;
    if (what & Change::Other)
        roles << TrackNumberRole << TitleRole << DiscRole << QualityRole;
    if (roles.isEmpty())
        return;
    for (int row : rowsOf(trackId))
        emit dataChanged(index(row), index(row), roles);
}

void TrackListModel::markProgress(const QString& trackId)
{
    dirty_.insert(trackId);
}

void TrackListModel::flushProgress()
{
    // The set is taken out and emptied before emitting, so ticks marked while views react wait for
    // the next flush.
    const QSet<QString> dirty = std::exchange(dirty_, {});
    for (const QString& id : dirty)
        for (int row : rowsOf(id))
            emit dataChanged(index(row), index(row), {ProgressRole});
}

void TrackListModel::formatChanged()
{
    // An empty model emits nothing, because there is no valid index range to name.
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {FormatRole});
}

}  // namespace vorna::ui
