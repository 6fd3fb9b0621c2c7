/*
 * Keeps two ordered album lists, `queue` and `awaiting`, and announces every change as row signals
 * (albumsInserted, albumsRemoved, albumMoved, albumChanged), plus a list-wide listChanged after
 * each edit. Per-track progress lives in one map keyed by album and track id. notifyProgress fills
 * it; a track's state change or its album leaving both lists empties it. The notify methods turn a
 * track or goodie change into signals for the item and for every row showing its album. Sorting
 * and reversing go through moveRow, so views see single moves.
 */
#include "download/DownloadQueue.h"

#include "model/AlbumModel.h"
#include "model/GoodieModel.h"
#include "model/TrackModel.h"

#include <algorithm>

namespace vorna {

namespace {

// Album "a1" and track "t7" give "a1/t7"; forgetProgress takes the text before the first '/' to
// get the album back.
QString progressKey(const QString& albumId, const QString& trackId)
{
    return albumId + QLatin1Char('/') + trackId;
}

}  // namespace

DownloadQueue::DownloadQueue(QObject* parent)
    : QObject(parent)
{
    // Registering these types lets List and Changes travel through queued signal connections.
    qRegisterMetaType<vorna::DownloadQueue::List>();
    qRegisterMetaType<vorna::DownloadQueue::Changes>();
}

// Ids are compared row by row, and the first matching row wins.
int DownloadQueue::indexOf(List list, const QString& albumId) const
{
    const auto& l = albums(list);
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i)->id == albumId)
            return i;
    return -1;
}

AlbumPtr DownloadQueue::find(List list, const QString& albumId) const
{
    const int i = indexOf(list, albumId);
    return i < 0 ? AlbumPtr() : albums(list).at(i);
}

// The queue is checked first, so an album in both lists reports `queue`.
std::optional<DownloadQueue::List> DownloadQueue::listOf(const QString& albumId) const
{
    if (indexOf(List::queue, albumId) >= 0)
        return List::queue;
    if (indexOf(List::awaiting, albumId) >= 0)
        return List::awaiting;
    return std::nullopt;
}

double DownloadQueue::trackProgress(const QString& albumId, const QString& trackId) const
{
    return progress_.value(progressKey(albumId, trackId), 0.0);
}

// Appending three albums to a list of five announces rows 5 to 7.
void DownloadQueue::append(List list, const QList<AlbumPtr>& albums)
{
    if (albums.isEmpty())
        return;
    auto& l = mutableList(list);
    const int first = int(l.size());
    l.append(albums);
    emit albumsInserted(list, first, int(l.size()) - 1);
    emit listChanged(list);
}

// The row leaves the list before forgetProgress runs, because that keeps the entries of albums
// still found in a list.
bool DownloadQueue::remove(List list, const QString& albumId)
{
    const int i = indexOf(list, albumId);
    if (i < 0)
        return false;
    mutableList(list).removeAt(i);
    forgetProgress(QStringList(albumId));
    emit albumsRemoved(list, i, i, QStringList(albumId));
    emit listChanged(list);
    return true;
}

// With matches at rows 1, 2 and 4, row 4 is announced first, then rows 1 to 2, so lower row
// numbers still hold when told. The album just above a run is tested twice.
int DownloadQueue::removeIf(List list, const std::function<bool(const AlbumModel&)>& pred)
{
    auto& l = mutableList(list);
    int removed = 0;
    // From the end, one run of neighbouring rows at a time, so the rows told stay valid.
    int i = int(l.size()) - 1;
    while (i >= 0) {
        if (!pred(*l.at(i))) {
            --i;
            continue;
        }
        const int last = i;
        while (i - 1 >= 0 && pred(*l.at(i - 1)))
            --i;
        QStringList ids;
        for (int k = i; k <= last; ++k)
            ids << l.at(k)->id;
        l.remove(i, last - i + 1);
        forgetProgress(ids);
        removed += last - i + 1;
        emit albumsRemoved(list, i, last, ids);
        --i;
    }
    if (removed > 0)
        emit listChanged(list);
    return removed;
}

void DownloadQueue::clear(List list)
{
    auto& l = mutableList(list);
    if (l.isEmpty())
        return;
    QStringList ids;
    for (const auto& a : std::as_const(l))
        ids << a->id;
    // Taken before the list is emptied.
    const int last = int(l.size()) - 1;
    l.clear();
    forgetProgress(ids);
    emit albumsRemoved(list, 0, last, ids);
    emit listChanged(list);
}

QList<AlbumPtr> DownloadQueue::moveAwaitingToQueue()
{
    // Copied first, because clear empties `awaiting_`.
    const QList<AlbumPtr> moved = awaiting_;
    clear(List::awaiting);
    append(List::queue, moved);
    return moved;
}

void DownloadQueue::forgetProgress(const QStringList& albumIds)
{
    if (progress_.isEmpty())
        return;
    // erase returns the following entry, so the loop never steps past a removed one.
    for (auto it = progress_.begin(); it != progress_.end();) {
        const QString albumId = it.key().section(QLatin1Char('/'), 0, 0);
        it = albumIds.contains(albumId) && !listOf(albumId) ? progress_.erase(it) : std::next(it);
    }
}

// Only the move is announced; callers send listChanged once their whole reordering is done.
void DownloadQueue::moveRow(List list, int from, int to)
{
    if (from == to)
        return;
    mutableList(list).move(from, to);
    emit albumMoved(list, from, to);
}

// The stable sort keeps equal albums in their current order.
void DownloadQueue::sort(List list, const std::function<bool(const AlbumPtr&, const AlbumPtr&)>& less)
{
    QList<AlbumPtr> target = albums(list);
    std::stable_sort(target.begin(), target.end(), less);
    // Bring each album of the sorted order to its row, one announced move at a time.
    bool moved = false;
    for (int row = 0; row < target.size(); ++row) {
        const auto& l = albums(list);
        // Rows before `row` already hold their final albums, so the search starts at `row` and
        // finds the right copy of a repeated pointer.
        const int from = int(l.indexOf(target.at(row), row));
        if (from != row) {
            moveRow(list, from, row);
            moved = true;
        }
    }
    if (moved)
        emit listChanged(list);
}

void DownloadQueue::reverse(List list)
{
    const int n = int(albums(list).size());
    // [a,b,c] becomes [c,a,b] and then [c,b,a]: each pass moves the last row up to the next free
    // place.
    for (int row = 0; row + 1 < n; ++row)
        moveRow(list, n - 1, row);
    if (n > 1)
        emit listChanged(list);
}

void DownloadQueue::emitAlbumChanged(const AlbumPtr& album, Changes what)
{
    for (List list : {List::queue, List::awaiting}) {
        const auto& l = albums(list);
        for (int i = 0; i < l.size(); ++i)
            if (l.at(i) == album || l.at(i)->id == album->id)
                emit albumChanged(list, i, album->id, what);
    }
    emit albumTouched(album, what);
}

void DownloadQueue::notifyAlbum(const AlbumPtr& album, Changes what)
{
    if (!album || what == Change::None)
        return;
    emitAlbumChanged(album, what);
}

void DownloadQueue::notifyTrack(const AlbumPtr& album, const TrackPtr& track, Changes what)
{
    if (!album || !track || what == Change::None)
        return;
    // The stored fraction is dropped, so trackProgress reports 0 in the new state.
    if (what.testFlag(Change::State))
        progress_.remove(progressKey(album->id, track->trackId));
    if (listOf(album->id))
        emit trackChanged(album->id, track->trackId, what);
    // Album rows get the Progress bit only when the track change carried it.
    emitAlbumChanged(album, Change::Items | (what & Change::Progress));
}

void DownloadQueue::notifyGoodie(const AlbumPtr& album, const GoodiePtr& goodie, Changes what)
{
    if (!album || !goodie || what == Change::None)
        return;
    if (listOf(album->id))
        emit goodieChanged(album->id, goodie->id ? QString::number(*goodie->id) : QString(), what);
    emitAlbumChanged(album, Change::Items);
}

void DownloadQueue::notifyProgress(const AlbumPtr& album, const TrackPtr& track, double progress)
{
    if (!album || !track)
        return;
    // Stored even for an album in no list; the signals go out only when it is listed.
    progress_.insert(progressKey(album->id, track->trackId), progress);
    if (!listOf(album->id))
        return;
    emit trackProgressChanged(album->id, track->trackId, progress);
    emit trackChanged(album->id, track->trackId, Change::Progress);
    for (List list : {List::queue, List::awaiting}) {
        const int row = indexOf(list, album->id);
        if (row >= 0)
            emit albumChanged(list, row, album->id, Change::Progress);
    }
}

}  // namespace vorna
