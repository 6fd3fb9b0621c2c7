// The queue owner's announcements are exact: a list model that follows them row by row stays
// equal to the lists, and the item-model checker finds nothing wrong with it.

#include "download/DownloadQueue.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QtTest>

#include <random>

using namespace vorna;
using List = DownloadQueue::List;
using Change = DownloadQueue::Change;

namespace {

// Checks DownloadQueue's signals against a list model that mirrors one list by applying each
// insert, remove, move and change signal to its own rows. Qt's item-model tester watches each
// mirror, and after every step the mirror's ids are compared with the queue's list. A seeded
// random run mixes appends, removals, sorts, reversals and moves from the awaiting list to the
// queue. Further tests check that a sort announces only the moves it needs and what the album,
// track, progress and touch signals carry. The album helper gives each album one track whose id is
// the album id plus "-1".
AlbumPtr album(const QString& id, const QString& title)
{
    auto a = std::make_shared<AlbumModel>();
    a->id = id;
    a->title = title;
    auto t = std::make_shared<TrackModel>();
    t->trackId = id + QStringLiteral("-1");
    a->tracks << t;
    return a;
}

// The way a screen's list model is meant to follow one list: its own rows, changed in step with
// each signal.
class FollowingModel : public QAbstractListModel {
public:
    FollowingModel(DownloadQueue* queue, List list)
        : list_(list)
    {
        // The mirror starts as a copy of the list and then follows only signals, so it stays equal
        // only if each change is announced.
        rows_ = queue->albums(list);
        // Rows first..last are read back from the queue, so the queue must already hold the new
        // albums when it emits.
        connect(queue, &DownloadQueue::albumsInserted, this, [this, queue](List l, int first, int last) {
            if (l != list_)
                return;
            beginInsertRows({}, first, last);
            for (int i = first; i <= last; ++i)
                rows_.insert(i, queue->albums(l).at(i));
            endInsertRows();
        });
        // The signal must carry the ids of the rows as the mirror still has them; each is checked
        // at its position before the rows go.
        connect(queue, &DownloadQueue::albumsRemoved, this, [this](List l, int first, int last, const QStringList& ids) {
            if (l != list_)
                return;
            QCOMPARE(ids.size(), last - first + 1);
            for (int i = first; i <= last; ++i)
                QCOMPARE(rows_.at(i)->id, ids.at(i - first));
            beginRemoveRows({}, first, last);
            rows_.remove(first, last - first + 1);
            endRemoveRows();
        });
        connect(queue, &DownloadQueue::albumMoved, this, [this](List l, int from, int to) {
            if (l != list_)
                return;
            // Qt wants the destination in pre-move numbering, so a move down needs to + 1: from 0
            // to 2 passes 3, while QList::move takes the final index 2.
            QVERIFY(beginMoveRows({}, from, from, {}, to > from ? to + 1 : to));
            rows_.move(from, to);
            endMoveRows();
        });
        // Checks that the row still holds the announced album, records the change flags for tests
        // to read, and refreshes that one row.
        connect(queue, &DownloadQueue::albumChanged, this,
                [this](List l, int row, const QString& albumId, DownloadQueue::Changes what) {
                    if (l != list_)
                        return;
                    QCOMPARE(rows_.at(row)->id, albumId);
                    changes << what;
                    emit dataChanged(index(row), index(row));
                });
    }

    // A flat list: any valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return rows_.at(index.row())->title;
    }

    QStringList ids() const
    {
        QStringList out;
        for (const auto& a : rows_)
            out << a->id;
        return out;
    }

    // The change flags of every albumChanged for this list, in arrival order.
    QList<DownloadQueue::Changes> changes;

private:
    List list_;
    QList<AlbumPtr> rows_;
};

QStringList idsOf(const QList<AlbumPtr>& albums)
{
    QStringList out;
    for (const auto& a : albums)
        out << a->id;
    return out;
}

}  // namespace

class TestDownloadQueue : public QObject {
    Q_OBJECT
private slots:
    void aFollowingModelStaysEqual()
    {
        DownloadQueue queue;
        FollowingModel awaiting(&queue, List::awaiting);
        FollowingModel queued(&queue, List::queue);
        // With the QtTest reporting mode, a rule broken by the mirror fails the running test.
        QAbstractItemModelTester t1(&awaiting, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&queued, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto check = [&] {
            QCOMPARE(awaiting.ids(), idsOf(queue.awaiting()));
            QCOMPARE(queued.ids(), idsOf(queue.queue()));
        };

        queue.append(List::awaiting, {album("a", "delta"), album("b", "alpha")});
        check();
        queue.append(List::queue, {album("c", "charlie")});
        check();
        // The awaiting albums go after what the queue holds, in their own order: c, then a, b.
        queue.moveAwaitingToQueue();
        check();
        QVERIFY(queue.awaiting().isEmpty());
        QCOMPARE(idsOf(queue.queue()), QStringList({"c", "a", "b"}));

        // A fixed seed makes the 200 rounds the same on each run.
        std::mt19937 random(7);
        int next = 0;
        for (int round = 0; round < 200; ++round) {
            switch (random() % 6) {
            case 0:
            case 1: {
                QList<AlbumPtr> more;
                // Cases 0 and 1 append one to three albums, with ids x0, x1, … and numeric titles
                // from 0 to 49, to a list chosen at random.
                for (int n = int(random() % 3) + 1; n > 0; --n, ++next)
                    more << album(QStringLiteral("x%1").arg(next), QString::number(random() % 50));
                queue.append(random() % 2 ? List::queue : List::awaiting, more);
                break;
            }
            case 2:
                if (!queue.queue().isEmpty())
                    queue.remove(List::queue, queue.queue().at(int(random() % queue.queue().size()))->id);
                break;
            case 3:
                // Removes every album whose title mod 3 equals round mod 3, e.g. in round 4 the
                // titles 1, 4, 7, …, which can leave gaps between removed rows.
                queue.removeIf(List::queue, [&](const AlbumModel& a) { return a.title.toInt() % 3 == int(round % 3); });
                break;
            case 4:
                // Titles compare as strings, so "10" sorts before "9"; half the time the sorted
                // list is then reversed.
                queue.sort(List::queue, [](const AlbumPtr& a, const AlbumPtr& b) { return a->title < b->title; });
                if (random() % 2)
                    queue.reverse(List::queue);
                break;
            case 5:
                // The awaiting list moves over only one time in four, so it can grow between
                // moves.
                if (random() % 4 == 0)
                    queue.moveAwaitingToQueue();
                break;
            }
            check();
            // A failing QCOMPARE inside check only leaves the lambda, so the loop stops here
            // instead of piling up failures.
            if (QTest::currentTestFailed())
                return;
        }
        queue.clear(List::queue);
        queue.clear(List::awaiting);
        check();
    }

    void sortMovesInStableOrder()
    {
        DownloadQueue queue;
        queue.append(List::queue, {album("1", "b"), album("2", "C"), album("3", "a"), album("4", "b")});
        QSignalSpy moved(&queue, &DownloadQueue::albumMoved);
        queue.sort(List::queue, [](const AlbumPtr& a, const AlbumPtr& b) { return a->title < b->title; });
        // Upper case comes first ("C" is 0x43, before "a"), and the two "b" titles keep their
        // order, 1 before 4.
        QCOMPARE(idsOf(queue.queue()), QStringList({"2", "3", "1", "4"}));  // by UTF-16 code unit
        QVERIFY(moved.count() > 0);
        moved.clear();
        queue.sort(List::queue, [](const AlbumPtr& a, const AlbumPtr& b) { return a->title < b->title; });
        QCOMPARE(moved.count(), 0);  // already in order: nothing announced
    }

    void changesSayWhatChanged()
    {
        DownloadQueue queue;
        AlbumPtr a = album("a", "A");
        AlbumPtr b = album("b", "B");
        queue.append(List::queue, {a, b});
        // Built after the append, so its checks in the change slot see rows a and b.
        FollowingModel model(&queue, List::queue);
        QSignalSpy albums(&queue, &DownloadQueue::albumChanged);
        QSignalSpy tracks(&queue, &DownloadQueue::trackChanged);
        QSignalSpy touched(&queue, &DownloadQueue::albumTouched);

        queue.notifyAlbum(b, Change::State | Change::Size);
        QCOMPARE(albums.count(), 1);
        // Arguments are list, row, album id and flags; b is at row 1.
        QCOMPARE(albums.at(0).at(1).toInt(), 1);
        QCOMPARE(albums.at(0).at(2).toString(), QStringLiteral("b"));
        QCOMPARE(int(albums.at(0).at(3).value<DownloadQueue::Changes>()), int(Change::State | Change::Size));

        // A track's state: the track in detail, its album row as "one of its items".
        queue.notifyTrack(a, a->tracks[0], Change::State);
        QCOMPARE(tracks.count(), 1);
        QCOMPARE(tracks.at(0).at(0).toString(), QStringLiteral("a"));
        QCOMPARE(tracks.at(0).at(1).toString(), QStringLiteral("a-1"));
        QCOMPARE(int(tracks.at(0).at(2).value<DownloadQueue::Changes>()), int(Change::State));
        // The track's album row is announced with Items alone, not with the track's State.
        QCOMPARE(int(albums.last().at(3).value<DownloadQueue::Changes>()), int(Change::Items));

        // Progress ticks come alone, so a model can tell them from state changes, and they touch
        // no per-album cache.
        const int touchedBefore = int(touched.count());
        queue.notifyProgress(a, a->tracks[0], 0.5);
        QCOMPARE(int(tracks.last().at(2).value<DownloadQueue::Changes>()), int(Change::Progress));
        QCOMPARE(int(albums.last().at(3).value<DownloadQueue::Changes>()), int(Change::Progress));
        QCOMPARE(queue.trackProgress("a", "a-1"), 0.5);
        QCOMPARE(touched.count(), touchedBefore);
        // The next state change starts the progress afresh.
        queue.notifyTrack(a, a->tracks[0], Change::State);
        QCOMPARE(queue.trackProgress("a", "a-1"), 0.0);

        // An album that left the lists is still announced to caches, never as a row.
        queue.remove(List::queue, "a");
        const int rowsBefore = int(albums.count());
        // The album is no longer in either list: it is touched for caches but no row is announced.
        queue.notifyAlbum(a, Change::State);
        QCOMPARE(albums.count(), rowsBefore);
        QCOMPARE(touched.last().at(0).value<AlbumPtr>(), a);
    }
};

QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "test_download_queue.moc"
