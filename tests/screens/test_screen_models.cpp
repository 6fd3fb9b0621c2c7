// The album, track and goodie list models over the queue owner: exact row operations while a
// real download runs against loopback, one-row dataChanged with the right roles for a state
// change, and progress ticks gathered into few redraws.

#include "DownloadFixture.h"

#include "model/GoodieModel.h"
#include "ui/lists/AlbumListModel.h"
#include "ui/lists/GoodieListModel.h"
#include "ui/lists/ListSlot.h"
#include "ui/lists/TrackListModel.h"
#include "ui/theme/ThemeManager.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QtTest>

using namespace vorna;
using vorna::test::DownloadEnv;
using vorna::test::HttpResponse;
using vorna::ui::AlbumListModel;
using vorna::ui::GoodieListModel;
using vorna::ui::ListSlot;
using vorna::ui::TrackListModel;
using List = DownloadQueue::List;
using Change = DownloadQueue::Change;

namespace {

// A dataChanged emission carries the top-left index, the bottom-right index and the role list, in
// that order. Argument 2 is the role list, made into a set so that comparisons ignore order and
// repeats. An empty role list, which Qt reads as "all roles", gives an empty set, so a contains()
// check on it fails.
QSet<int> rolesOf(const QList<QVariant>& args)
{
    const auto roles = args.at(2).value<QList<int>>();
    return QSet<int>(roles.begin(), roles.end());
}

// Every dataChanged of the spy covers one row.
// The light palette's colour of the theme role a model hands out.
QColor lightColor(const QVariant& role)
{
    // Models hand out a theme role number rather than a colour. The number is looked up in the
    // light palette, so the expected ARGB values below hold whichever theme is active.
    return vorna::ui::ThemeManager::getLightColors().value(role.toInt());
}

// The top-left and bottom-right rows are compared for each recorded emission, and an empty spy
// passes. A failing QCOMPARE returns from this helper only: the calling test goes on but is marked
// failed.
void checkSingleRows(const QSignalSpy& spy)
{
    for (const auto& args : spy)
        QCOMPARE(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
}

// Three discs: 3, 2 and 1 tracks.
AlbumPtr threeDiscAlbum(DownloadEnv& env)
{
    // Six tracks are spread over discs by the table below: tracks 0–2 on disc 1, 3–4 on disc 2 and
    // 5 on disc 3. That gives the 3, 2 and 1 split that cdSections expects.
    AlbumPtr album = env.makeAlbum(QStringLiteral("CD3"), QStringLiteral("Boxed"), 6);
    const int discs[] = {1, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i)
        album->tracks[i]->trackDisc = discs[i];
    // The disc count is set by hand to match the highest disc number in the table. makeAlbum does
    // not derive it from the tracks here.
    album->cdCount = 3;
    // The album also gets one goodie, so the boxed album is not goodie-free when ShowGoodiesRole
    // is read in cdSections.
    auto goodie = std::make_shared<GoodieModel>();
    goodie->id = 5;
    goodie->name = QStringLiteral("booklet.pdf");
    album->goodies << goodie;
    return album;
}

}  // namespace

class TestScreenModels : public QObject {
    Q_OBJECT
private slots:
    // The model is built before anything is enqueued, so its rows arrive through the insert path
    // rather than at construction. The Fatal tester aborts the test on the first broken model
    // contract, including during the download itself.
    void followsARealDownload()
    {
        DownloadEnv env(QStringLiteral("models-flow"));
        AlbumListModel albums(env.service->queue(), List::queue);
        QAbstractItemModelTester albumTester(&albums, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserted(&albums, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&albums, &QAbstractItemModel::modelReset);

        AlbumPtr first = env.makeAlbum(QStringLiteral("A1"), QStringLiteral("Slow Album"), 2);
        AlbumPtr second = env.makeAlbum(QStringLiteral("A2"), QStringLiteral("Another"), 1);
        // Slow bodies, so that the transfer reports many progress ticks.
        for (int n = 1; n <= 2; ++n) {
            HttpResponse slow = HttpResponse::file(vorna::test::flacFixture());
            slow.bytesPerTick = 4096;
            slow.tickMs = 5;
            env.server.serve(QStringLiteral("/files/A1-%1.flac").arg(n).toUtf8(), slow);
        }
        // The goodie's title comes from its description, and its size is unknown until downloaded,
        // hence "-" before the transfer. The 2000-byte body later shows as 2000 / 1024 ≈ 1.95 KB.
        auto goodie = std::make_shared<GoodieModel>();
        goodie->id = 9;
        goodie->description = QStringLiteral("Digital Booklet");
        goodie->url = env.server.url(QStringLiteral("/static/b.pdf"));
        env.server.serve("/static/b.pdf", HttpResponse::text(QByteArray(2000, 'x')));
        first->goodies << goodie;

        // Enqueuing two albums at once must arrive as one rowsInserted covering both rows, not one
        // signal per album.
        env.enqueue({first, second});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(albums.rowCount(), 2);
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::TitleRole).toString(), QStringLiteral("Slow Album"));

        // Per-album child models for row 0. Their testers are attached before the download starts,
        // so every change they emit is checked against the model contract.
        TrackListModel* tracks = albums.tracks(0);
        GoodieListModel* goodies = albums.goodies(0);
        QVERIFY(tracks && goodies);
        QAbstractItemModelTester trackTester(tracks, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester goodieTester(goodies, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(tracks->rowCount(), 2);
        QCOMPARE(goodies->rowCount(), 1);
        QCOMPARE(goodies->data(goodies->index(0), GoodieListModel::TitleRole).toString(), QStringLiteral("Digital Booklet"));
        QCOMPARE(goodies->data(goodies->index(0), GoodieListModel::SizeTextRole).toString(), QStringLiteral("-"));

        // All spies start before the transfer so that each redraw during it is recorded.
        // downloadProducts is awaited, then settle waits with a 120000 limit for the queue to go
        // quiet.
        QSignalSpy albumChanged(&albums, &QAbstractItemModel::dataChanged);
        QSignalSpy trackChanged(tracks, &QAbstractItemModel::dataChanged);
        QSignalSpy goodieChanged(goodies, &QAbstractItemModel::dataChanged);
        QSignalSpy ticks(env.service->queue(), &DownloadQueue::trackProgressChanged);
        QSignalSpy trackReset(tracks, &QAbstractItemModel::modelReset);
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(env.service->downloadProducts());
        QVERIFY(env.settle(120000));
        const qint64 elapsed = clock.elapsed();

        // Neither the album list nor the track list may reset during a whole download. Each change
        // they emit must touch exactly one row.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(trackReset.count(), 0);
        checkSingleRows(albumChanged);
        checkSingleRows(trackChanged);
        // The finished album maps to state "finished", label key "state_ready", the green
        // 0xFF228C69 in the light palette, and full progress.
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::StateRole).toString(), QStringLiteral("finished"));
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::StateLabelKeyRole).toString(), QStringLiteral("state_ready"));
        QCOMPARE(lightColor(albums.data(albums.index(0), AlbumListModel::StateColorRole)), QColor(0xFF228C69u));
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::ProgressRole).toDouble(), 1.0);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(tracks->data(tracks->index(row), TrackListModel::StateLabelKeyRole).toString(), QStringLiteral("state_ready"));
        QCOMPARE(goodies->data(goodies->index(0), GoodieListModel::StateRole).toString(), QStringLiteral("finished"));
        QCOMPARE(goodies->data(goodies->index(0), GoodieListModel::SizeTextRole).toString(), QStringLiteral("1.95 KB"));
        // The goodie list must have redrawn at least once as its file went from unknown size to
        // finished.
        QVERIFY(goodieChanged.count() > 0);

        // Progress went through the models while the testers watched; how the ticks are gathered
        // is checked tick by tick in progressTicksAreGathered.
        QVERIFY(ticks.count() > 0);
        // Informational only: the ratio of queue ticks to album redraws is logged, not asserted.
        qInfo() << ticks.count() << "progress ticks," << albumChanged.count() << "album redraws in" << elapsed << "ms";
    }

    // Here the model is built after enqueue, so its rows come from the queue at construction.
    // tracks(1) is the second album's track list.
    void stateChangeIsOneRowWithItsRoles()
    {
        DownloadEnv env(QStringLiteral("models-state"));
        AlbumPtr a = env.makeAlbum(QStringLiteral("S1"), QStringLiteral("One"), 2);
        AlbumPtr b = env.makeAlbum(QStringLiteral("S2"), QStringLiteral("Two"), 2);
        env.enqueue({a, b});
        AlbumListModel albums(env.service->queue(), List::queue);
        QAbstractItemModelTester tester(&albums, QAbstractItemModelTester::FailureReportingMode::Fatal);
        TrackListModel* tracks = albums.tracks(1);
        QSignalSpy changed(&albums, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&albums, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&albums, &QAbstractItemModel::layoutChanged);
        QSignalSpy trackChanged(tracks, &QAbstractItemModel::dataChanged);

        // The album's state is changed in place and then announced with Change::State. The model
        // must turn that into a single dataChanged for row 1 only.
        b->currentState = ProductState::error;
        env.service->queue()->notifyAlbum(b, Change::State);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        // The role set must include the three state roles and exclude unrelated ones such as title
        // and CD sections. Delegates then redraw only what depends on the state.
        const QSet<int> roles = rolesOf(changed.at(0));
        QVERIFY(roles.contains(AlbumListModel::StateRole));
        QVERIFY(roles.contains(AlbumListModel::StateLabelKeyRole));
        QVERIFY(roles.contains(AlbumListModel::StateColorRole));
        QVERIFY(!roles.contains(AlbumListModel::TitleRole));
        QVERIFY(!roles.contains(AlbumListModel::CdSectionsRole));
        QCOMPARE(albums.data(albums.index(1), AlbumListModel::StateLabelKeyRole).toString(), QStringLiteral("state_error"));
        // An error state maps to the red 0xFFF44336 in the light palette.
        QCOMPARE(lightColor(albums.data(albums.index(1), AlbumListModel::StateColorRole)), QColor(0xFFF44336u));

        // A track's state: its own row in the track list; the album only redraws its progress.
        changed.clear();
        // A track state change reaches the track list as one row and the album list as one change
        // whose roles are exactly ProgressRole. The comparison is against the whole set, so any
        // extra role fails.
        b->tracks[1]->currentState = ProductState::paused;
        env.service->queue()->notifyTrack(b, b->tracks[1], Change::State);
        QCOMPARE(trackChanged.count(), 1);
        QCOMPARE(trackChanged.at(0).at(0).toModelIndex().row(), 1);
        QVERIFY(rolesOf(trackChanged.at(0)).contains(TrackListModel::StateLabelKeyRole));
        QCOMPARE(tracks->data(tracks->index(1), TrackListModel::StateLabelKeyRole).toString(), QStringLiteral("state_paused"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rolesOf(changed.at(0)), QSet<int>{AlbumListModel::ProgressRole});
        // Neither a reset nor a layout change is allowed for either kind of state change.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(layout.count(), 0);

        // Expanding is stored in the album and told as one row.
        changed.clear();
        // setData must return true, write the flag into the shared album object and emit one row
        // change carrying IsExpandedRole.
        QVERIFY(albums.setData(albums.index(0), true, AlbumListModel::IsExpandedRole));
        QVERIFY(a->isExpanded);
        QCOMPARE(changed.count(), 1);
        QVERIFY(rolesOf(changed.at(0)).contains(AlbumListModel::IsExpandedRole));
    }

    // Fifty progress notifications are sent synchronously. No redraw may happen inside those
    // calls; the models must gather them and flush later.
    void progressTicksAreGathered()
    {
        DownloadEnv env(QStringLiteral("models-ticks"));
        AlbumPtr a = env.makeAlbum(QStringLiteral("P1"), QStringLiteral("Ticking"), 2);
        env.enqueue({a});
        a->currentState = ProductState::downloading;
        a->tracks[0]->currentState = ProductState::downloading;
        // Sizes are text. With 1000 and 3000 they weight the album's progress by bytes rather than
        // by track count.
        a->tracks[0]->size = QStringLiteral("1000");
        a->tracks[1]->size = QStringLiteral("3000");
        AlbumListModel albums(env.service->queue(), List::queue);
        TrackListModel* tracks = albums.tracks(0);
        QSignalSpy changed(&albums, &QAbstractItemModel::dataChanged);
        QSignalSpy trackChanged(tracks, &QAbstractItemModel::dataChanged);
        for (int i = 1; i <= 50; ++i)
            env.service->queue()->notifyProgress(a, a->tracks[0], i / 100.0);
        // Right after the loop nothing is emitted yet: the ticks are held until the model's timer
        // fires.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(trackChanged.count(), 0);
        // The check polls, processing events, for up to 1000 ms until exactly one album redraw
        // arrives. The track list must also have emitted exactly one change, for row 0.
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 1000);
        QCOMPARE(rolesOf(changed.at(0)), QSet<int>{AlbumListModel::ProgressRole});
        QCOMPARE(trackChanged.count(), 1);
        QCOMPARE(trackChanged.at(0).at(0).toModelIndex().row(), 0);
        // Only the last tick counts: 50 / 100.0 = 0.5. The earlier values 0.01 to 0.49 are
        // overwritten, not replayed.
        QCOMPARE(tracks->data(tracks->index(0), TrackListModel::ProgressRole).toDouble(), 0.5);
        // Weighted by size: half of 1000 bytes out of 4000.
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::ProgressRole).toDouble(), 0.125);
        // After waiting two progress intervals with no new ticks, the count stays at 1. An idle
        // interval causes no further redraw.
        QTest::qWait(2 * AlbumListModel::progressInterval);
        QCOMPARE(changed.count(), 1);
    }

    // Three albums are enqueued with titles out of alphabetical order, so sorting by title has to
    // move rows.
    void movesAndRemovals()
    {
        DownloadEnv env(QStringLiteral("models-moves"));
        env.enqueue({env.makeAlbum(QStringLiteral("M1"), QStringLiteral("Zulu"), 1),
                     env.makeAlbum(QStringLiteral("M2"), QStringLiteral("Alpha"), 1),
                     env.makeAlbum(QStringLiteral("M3"), QStringLiteral("Mike"), 1)});
        AlbumListModel albums(env.service->queue(), List::queue);
        QAbstractItemModelTester tester(&albums, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy reset(&albums, &QAbstractItemModel::modelReset);
        QSignalSpy moved(&albums, &QAbstractItemModel::rowsMoved);
        // Sorting must reach the model as rowsMoved, never as a reset. Afterwards each model row
        // holds the same album object as the service's queue list at that position.
        env.service->sortByTitle();
        QVERIFY(moved.count() > 0);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(albums.albumAt(row), env.service->queueList().at(row));
        // The middle album's id is read from the model after sorting, not assumed, so the removal
        // targets whatever sits in row 1.
        const QString middle = albums.albumAt(1)->id;
        QSignalSpy removed(&albums, &QAbstractItemModel::rowsRemoved);
        // Removing by id must give one rowsRemoved. rowOf then returns -1 for an id the model no
        // longer holds.
        QVERIFY(env.service->queue()->remove(List::queue, middle));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(albums.rowCount(), 2);
        QCOMPARE(albums.rowOf(middle), -1);
        QCOMPARE(reset.count(), 0);
    }

    // A slot pointed from one album's tracks to another's tells the rows they share as changed
    // and only the difference as inserted or removed; the source's own changes pass through, and
    // a source that goes away takes its rows with it. Never a reset.
    void slotKeepsItsRows()
    {
        DownloadEnv env(QStringLiteral("models-slot"));
        // The three albums have 3, 5 and 2 tracks, so switching the slot between them covers a
        // longer, a shorter and a vanishing source.
        AlbumPtr three = env.makeAlbum(QStringLiteral("T3"), QStringLiteral("Three"), 3);
        AlbumPtr five = env.makeAlbum(QStringLiteral("T5"), QStringLiteral("Five"), 5);
        AlbumPtr two = env.makeAlbum(QStringLiteral("T2"), QStringLiteral("Two"), 2);
        // Titles of their own, to tell which album a row shows.
        for (const AlbumPtr& a : {three, five, two})
            for (int i = 0; i < a->tracks.size(); ++i)
                a->tracks[i]->trackTitle = QStringLiteral("%1 %2").arg(a->title).arg(i + 1);
        env.enqueue({three, five, two});
        AlbumListModel albums(env.service->queue(), List::queue);

        ListSlot slot;
        QAbstractItemModelTester tester(&slot, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy inserted(&slot, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&slot, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&slot, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&slot, &QAbstractItemModel::modelReset);
        // Reads through the slot, not the source, so each check sees what the slot reports.
        auto titleAt = [&](int row) { return slot.data(slot.index(row), TrackListModel::TitleRole).toString(); };

        // From an empty slot there are no shared rows. All three arrive as one rowsInserted and
        // nothing is reported as changed, and the slot takes the source's role names.
        slot.setSource(albums.tracks(0));
        QCOMPARE(slot.rowCount(), 3);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(titleAt(2), QStringLiteral("Three 3"));
        QCOMPARE(slot.roleNames(), albums.tracks(0)->roleNames());

        // Longer: three rows changed, two inserted at the end.
        inserted.clear();
        // Going from 3 to 5 rows: rows 0–2 exist in both, so one dataChanged spans 0 to 2. Rows 3
        // and 4 are inserted as one range.
        slot.setSource(albums.tracks(1));
        QCOMPARE(slot.rowCount(), 5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 2);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 3);
        QCOMPARE(inserted.at(0).at(2).toInt(), 4);
        QCOMPARE(titleAt(0), QStringLiteral("Five 1"));
        QCOMPARE(titleAt(4), QStringLiteral("Five 5"));

        // Shorter: the tail removed, two rows changed.
        changed.clear();
        // Going from 5 to 2 rows: rows 2 to 4 are removed in one range, and rows 0–1 are reported
        // as one change.
        slot.setSource(albums.tracks(2));
        QCOMPARE(slot.rowCount(), 2);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(removed.at(0).at(2).toInt(), 4);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(titleAt(1), QStringLiteral("Two 2"));

        // The source's own removals and state changes, row for row; the old source is not heard.
        changed.clear();
        removed.clear();
        // The five-track album is no longer the source, so its state change must not reach the
        // slot.
        five->tracks.first()->currentState = ProductState::downloading;
        env.service->queue()->notifyTrack(five, five->tracks.first(), Change::State);
        QCOMPARE(changed.count(), 0);
        // A state change in the current source passes through as its own row, and the new state
        // can be read back through the slot.
        two->tracks.first()->currentState = ProductState::downloading;
        env.service->queue()->notifyTrack(two, two->tracks.first(), Change::State);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(slot.data(slot.index(0), TrackListModel::StateRole).toString(), QStringLiteral("downloading"));
        // A track is dropped from the album and announced with Change::Items. The source's
        // rowsRemoved is forwarded, leaving one row.
        two->tracks.removeLast();
        env.service->queue()->notifyAlbum(two, Change::Items);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(slot.rowCount(), 1);

        // Its album leaves the queue: the list goes, and its rows with it.
        env.service->queue()->remove(List::queue, two->id);
        // Polled, because the slot's rows need not be gone by the time remove returns. In the end
        // the slot is empty, holds no source and has never reset.
        QTRY_COMPARE(slot.rowCount(), 0);
        QCOMPARE(slot.source(), nullptr);
        QCOMPARE(reset.count(), 0);
    }

    void cdSections_data()
    {
        // waiting selects the awaiting list instead of the queue. discs is the list of disc
        // numbers the first album's sections must show, in order.
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<QList<int>>("discs");
        // While waiting, a disc of a single track has no group of its own.
        QTest::addRow("awaiting") << true << QList<int>{1, 2};
        QTest::addRow("queue") << false << QList<int>{1, 2, 3};
    }
    void cdSections()
    {
        QFETCH(bool, waiting);
        QFETCH(QList<int>, discs);
        DownloadEnv env(QStringLiteral("models-cds"));
        // The same two albums are put into either list, so the only difference between the rows is
        // the list.
        const List list = waiting ? List::awaiting : List::queue;
        AlbumPtr boxed = threeDiscAlbum(env);
        AlbumPtr single = env.makeAlbum(QStringLiteral("ONE"), QStringLiteral("Single CD"), 2);
        // The single-disc album gets a default goodie. It must show no CD sections but must show
        // the goodies section.
        single->goodies << std::make_shared<GoodieModel>();
        // append writes straight into the chosen list, since enqueue only fills the queue.
        env.service->queue()->append(list, {boxed, single});
        AlbumListModel albums(env.service->queue(), list);
        QAbstractItemModelTester tester(&albums, QAbstractItemModelTester::FailureReportingMode::Fatal);

        QList<int> shown;
        // Each section is a map, and only its "disc" entry is compared.
        for (const QVariant& s : albums.data(albums.index(0), AlbumListModel::CdSectionsRole).toList())
            shown << s.toMap().value(QStringLiteral("disc")).toInt();
        QCOMPARE(shown, discs);
        // Row 0, the boxed album, reports no goodies section even though it has a goodie, while
        // row 1 does.
        QCOMPARE(albums.data(albums.index(0), AlbumListModel::ShowGoodiesRole).toBool(), false);
        QVERIFY(albums.data(albums.index(1), AlbumListModel::CdSectionsRole).toList().isEmpty());
        QCOMPARE(albums.data(albums.index(1), AlbumListModel::ShowGoodiesRole).toBool(), true);
        // A track list narrowed to disc 2 of row 0 holds the two tracks the table put on that
        // disc.
        TrackListModel* disc2 = albums.tracks(0, 2);
        QAbstractItemModelTester discTester(disc2, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QCOMPARE(disc2->rowCount(), 2);

        // Taking disc 2's tracks away: rows removed from its list, and the sections told anew.
        QSignalSpy changed(&albums, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(disc2, &QAbstractItemModel::rowsRemoved);
        // Both disc 2 tracks are dropped and the album is announced with Change::Items. The disc
        // list must empty with two rowsRemoved, one per track. The album row must report one
        // change that includes CdSectionsRole.
        boxed->tracks.removeIf([](const TrackPtr& t) { return t->trackDisc == 2; });
        env.service->queue()->notifyAlbum(boxed, Change::Items);
        QCOMPARE(disc2->rowCount(), 0);
        QCOMPARE(removed.count(), 2);
        QCOMPARE(changed.count(), 1);
        QVERIFY(rolesOf(changed.at(0)).contains(AlbumListModel::CdSectionsRole));
    }
};

QTEST_MAIN(TestScreenModels)
#include "test_screen_models.moc"
