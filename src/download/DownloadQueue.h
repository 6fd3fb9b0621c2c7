#pragma once

#include "model/ModelTypes.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vorna {

// The one owner of the two album lists: the awaiting list (imported, not yet queued) and the
// download queue. It is the only code that changes the lists; every change is announced, so
// that a list model can follow with exact row operations instead of resets.
//
// Albums are shared objects changed in place by the engine (states, sizes, folders). Whoever
// changes an album, track or goodie tells the queue with notifyAlbum / notifyTrack /
// notifyGoodie / notifyProgress, and the queue announces it.
//
// Signals, all emitted after the change has been made (a list model keeps its own row list and
// applies each signal to it: beginInsertRows / copy the new rows / endInsertRows, and so on):
//
//   albumsInserted(list, first, last)   rows first..last were inserted (last >= first)
//   albumsRemoved(list, first, last)    rows first..last were removed; they were the albums
//                                       `removedIds` hold, in row order
//   albumMoved(list, from, to)          the album at row `from` now stands at row `to` (the
//                                       others shift by one; QAbstractItemModel::beginMoveRows
//                                       takes `to + 1` as destination when to > from)
//   albumChanged(list, row, albumId, what)
//                                       the album at `row` changed in place; `what` says which
//                                       of its values (Items: one of its tracks or goodies,
//                                       told in detail by trackChanged / goodieChanged;
//                                       Progress alone: a transfer progressed, nothing else)
//   trackChanged(albumId, trackId, what)   one track changed (State, Progress, Size, Paths ...)
//   goodieChanged(albumId, goodieId, what) one goodie changed; goodieId is its id in decimal
//
// albumChanged, trackChanged and goodieChanged are emitted only for albums in one of the two
// lists; albumTouched is emitted for every announced album, listed or not (an album that a task
// still follows after it left the queue), for those who keep per-album caches.
class DownloadQueue : public QObject {
    Q_OBJECT
public:
    enum class List { awaiting, queue };
    Q_ENUM(List)

    // What changed about an album, a track or a goodie. Progress ticks come alone, so a model
    // can coalesce them apart from state changes.
    enum class Change : quint32 {
        None = 0,
        State = 0x01,     // currentState
        Progress = 0x02,  // transfer progress of a track (ticks)
        Size = 0x04,      // size
        Format = 0x08,    // format, selectedFormat
        Paths = 0x10,     // base, output and download folders, file names
        Url = 0x20,       // a download address
        Date = 0x40,      // downloadDate
        Items = 0x80,     // (albums) one of its tracks or goodies changed
        Other = 0x100,    // anything else (expanded, ...)
        All = 0x1FF,
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    explicit DownloadQueue(QObject* parent = nullptr);

    // ---- reading
    const QList<AlbumPtr>& albums(List list) const { return list == List::queue ? queue_ : awaiting_; }
    const QList<AlbumPtr>& queue() const { return queue_; }
    const QList<AlbumPtr>& awaiting() const { return awaiting_; }
    int indexOf(List list, const QString& albumId) const;
    AlbumPtr find(List list, const QString& albumId) const;
    // The list holding the album with this id (the queue first), if any.
    std::optional<List> listOf(const QString& albumId) const;
    // Last reported transfer progress (0.0 to 1.0) of a track; 0 when none was reported since
    // its state last changed.
    double trackProgress(const QString& albumId, const QString& trackId) const;

    // ---- changing the lists
    void append(List list, const QList<AlbumPtr>& albums);
    // Removes the album (by id) from the list; false when it was not there.
    bool remove(List list, const QString& albumId);
    // Removes every album of the list that `pred` picks, announcing each run of rows.
    int removeIf(List list, const std::function<bool(const AlbumModel&)>& pred);
    void clear(List list);
    // Moves every waiting album to the end of the queue, in order.
    QList<AlbumPtr> moveAwaitingToQueue();
    // Sorts the list stably by `less`, announcing every album that changes place as a move.
    void sort(List list, const std::function<bool(const AlbumPtr&, const AlbumPtr&)>& less);
    // Reverses the list, announced as moves.
    void reverse(List list);

    // ---- announcing changes made in place
    void notifyAlbum(const AlbumPtr& album, Changes what);
    void notifyTrack(const AlbumPtr& album, const TrackPtr& track, Changes what);
    void notifyGoodie(const AlbumPtr& album, const GoodiePtr& goodie, Changes what);
    void notifyProgress(const AlbumPtr& album, const TrackPtr& track, double progress);

signals:
    void albumsInserted(vorna::DownloadQueue::List list, int first, int last);
    void albumsRemoved(vorna::DownloadQueue::List list, int first, int last, const QStringList& removedIds);
    void albumMoved(vorna::DownloadQueue::List list, int from, int to);
    void albumChanged(vorna::DownloadQueue::List list, int row, const QString& albumId,
                      vorna::DownloadQueue::Changes what);
    void trackChanged(const QString& albumId, const QString& trackId, vorna::DownloadQueue::Changes what);
    void goodieChanged(const QString& albumId, const QString& goodieId, vorna::DownloadQueue::Changes what);
    void trackProgressChanged(const QString& albumId, const QString& trackId, double progress);
    // Any announced album, listed or not.
    void albumTouched(const vorna::AlbumPtr& album, vorna::DownloadQueue::Changes what);
    // Rows of the list were inserted, removed or moved (one signal per operation, after the
    // detailed ones), for readers that only redraw the whole list.
    void listChanged(vorna::DownloadQueue::List list);

private:
    QList<AlbumPtr>& mutableList(List list) { return list == List::queue ? queue_ : awaiting_; }
    void moveRow(List list, int from, int to);
    void forgetProgress(const QStringList& albumIds);
    void emitAlbumChanged(const AlbumPtr& album, Changes what);

    QList<AlbumPtr> awaiting_;
    QList<AlbumPtr> queue_;
    QHash<QString, double> progress_;  // "albumId/trackId"
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DownloadQueue::Changes)

}  // namespace vorna

Q_DECLARE_METATYPE(vorna::AlbumPtr)
Q_DECLARE_METATYPE(vorna::TrackPtr)
Q_DECLARE_METATYPE(vorna::DownloadQueue::List)
Q_DECLARE_METATYPE(vorna::DownloadQueue::Changes)
