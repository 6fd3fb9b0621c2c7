// The rules that derive an album's state, size and the queue counters, checked on bare models.

#include "model/AlbumModel.h"
#include "model/AlbumState.h"
#include "model/GoodieModel.h"
#include "model/TrackModel.h"

#include <QtTest>

using namespace vorna;
using PS = ProductState;

// Registers the list type so QList<ProductState> can be a column in the data-driven tests below.
Q_DECLARE_METATYPE(QList<vorna::ProductState>)

namespace {

// Builds an album with no reply behind it. Tracks get ids "1", "2", ... by position. Every track
// gets a size of "100" and every goodie "7", so a size sum can be read off from the states: two
// finished tracks and one finished goodie give 207.
AlbumPtr albumWith(const QList<PS>& tracks, const QList<PS>& goodies, PS state = PS::idle)
{
    auto album = std::make_shared<AlbumModel>();
    album->currentState = state;
    for (PS s : tracks) {
        auto t = std::make_shared<TrackModel>();
        t->trackId = QString::number(album->tracks.size() + 1);
        t->currentState = s;
        t->size = QStringLiteral("100");
        album->tracks << t;
    }
    for (PS s : goodies) {
        auto g = std::make_shared<GoodieModel>();
        g->id = album->goodies.size() + 1;
        g->currentState = s;
        g->size = QStringLiteral("7");
        album->goodies << g;
    }
    return album;
}

}  // namespace

class TestAlbumState : public QObject {
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<QList<PS>>("tracks");
        QTest::addColumn<QList<PS>>("goodies");
        QTest::addColumn<bool>("goodiesOn");
        QTest::addColumn<PS>("expected");

        // Read together, the rows expect these results. Any failed track gives error, and a failed
        // goodie does so only while goodies are on. All pending gives pending, with goodies
        // counted only while on. All finished gives finished, even with a goodie still
        // downloading. Every other mix, including idle or canceled tracks, gives inprogress.
        QTest::newRow("failed goodie, goodies on") << QList<PS>{PS::finished} << QList<PS>{PS::error} << true << PS::error;
        QTest::newRow("failed goodie, goodies off") << QList<PS>{PS::finished} << QList<PS>{PS::error} << false << PS::finished;
        QTest::newRow("failed track") << QList<PS>{PS::finished, PS::error} << QList<PS>{} << true << PS::error;
        QTest::newRow("failed track beats pending") << QList<PS>{PS::pending, PS::error} << QList<PS>{} << false << PS::error;
        QTest::newRow("all pending") << QList<PS>{PS::pending, PS::pending} << QList<PS>{PS::pending} << true << PS::pending;
        QTest::newRow("goodie not pending holds pending back")
            << QList<PS>{PS::pending} << QList<PS>{PS::idle} << true << PS::inprogress;
        QTest::newRow("goodie ignored when off") << QList<PS>{PS::pending} << QList<PS>{PS::idle} << false << PS::pending;
        QTest::newRow("some running") << QList<PS>{PS::finished, PS::converting} << QList<PS>{} << true << PS::inprogress;
        QTest::newRow("idle tracks") << QList<PS>{PS::idle, PS::idle} << QList<PS>{} << true << PS::inprogress;
        QTest::newRow("canceled track is not finished") << QList<PS>{PS::finished, PS::canceled} << QList<PS>{} << true
                                                        << PS::inprogress;
        QTest::newRow("goodie downloading does not hold back")
            << QList<PS>{PS::finished, PS::finished} << QList<PS>{PS::downloading} << true << PS::finished;
        QTest::newRow("all finished") << QList<PS>{PS::finished} << QList<PS>{PS::finished} << true << PS::finished;
    }

    void rules()
    {
        QFETCH(QList<PS>, tracks);
        QFETCH(QList<PS>, goodies);
        QFETCH(bool, goodiesOn);
        QFETCH(PS, expected);
        // The flag passed as the second argument decides whether the goodies take part at all.
        QCOMPARE(albumstate::compute(*albumWith(tracks, goodies), goodiesOn), expected);
    }

    void finishedSize()
    {
        AlbumPtr album = albumWith({PS::finished, PS::finished, PS::error}, {PS::finished, PS::error});
        // Two finished tracks of 100 bytes and the one finished goodie of 7.
        QCOMPARE(albumstate::finishedSize(*album), std::optional<qint64>(207));
        // A size that is not a number on a counted track makes the whole sum unknown, rather than
        // skipping that track.
        album->tracks[0]->size = QStringLiteral("-");
        QCOMPARE(albumstate::finishedSize(*album), std::nullopt);
        album->tracks[0]->currentState = PS::error;  // not counted, so not read
        // Back to one finished track of 100 and the goodie of 7.
        QCOMPARE(albumstate::finishedSize(*album), std::optional<qint64>(107));
    }

    void originalsSharedByCopies()
    {
        AlbumPtr first = albumWith({PS::finished}, {});
        AlbumPtr second = albumWith({PS::converting}, {});
        first->downloadFolder = second->downloadFolder = QStringLiteral("/m/The Band/Album/original");
        const QList<AlbumPtr> queue{first, second};
        // The shared original folder is in use while the other album with the same folder still
        // has a track converting. Once that track is finished, or once the folders differ, the
        // folder is not in use.
        QVERIFY(albumstate::originalFolderInUse(*first, queue));
        second->tracks[0]->currentState = PS::finished;
        QVERIFY(!albumstate::originalFolderInUse(*first, queue));
        second->tracks[0]->currentState = PS::paused;
        second->downloadFolder = QStringLiteral("/m/elsewhere/original");
        QVERIFY(!albumstate::originalFolderInUse(*first, queue));
    }

    void resetForRestart()
    {
        AlbumPtr a = albumWith({PS::downloading, PS::converting, PS::finished, PS::error, PS::canceled}, {}, PS::inprogress);
        // Restart puts the running tracks, downloading and converting, back to idle, and puts the
        // album back to idle. It keeps finished, error and canceled tracks, and it returns true
        // here because something changed.
        QVERIFY(albumstate::resetForRestart(*a));
        QCOMPARE(a->currentState, PS::idle);
        const QList<PS> after{PS::idle, PS::idle, PS::finished, PS::error, PS::canceled};
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(a->tracks[i]->currentState, after[i]);
        AlbumPtr b = albumWith({PS::error}, {}, PS::error);
        // With no track running, the call returns false and leaves the album's error state alone.
        QVERIFY(!albumstate::resetForRestart(*b));
        QCOMPARE(b->currentState, PS::error);
    }

    void counts()
    {
        const QList<PS> states{PS::idle, PS::pending, PS::paused, PS::error, PS::downloading,
                               PS::inprogress, PS::finished, PS::canceled};
        QList<AlbumPtr> queue;
        for (PS s : states)
            queue << albumWith({PS::idle}, {}, s);
        const QList<AlbumPtr> awaiting{albumWith({}, {}, PS::idle), albumWith({}, {}, PS::error)};
        // Each queued album has one idle track and takes its album state in turn from the list;
        // pending appears in both the pending and the active count.
        const auto c = albumstate::count(awaiting, queue);
        // Of the two waiting albums only the idle one is counted; the one in error is not.
        QCOMPARE(c.awaiting, 1);
        QCOMPARE(c.pending, 4);  // idle, pending, paused, error
        QCOMPARE(c.active, 3);   // pending, downloading, inprogress
        QCOMPARE(c.done, 2);     // finished, canceled
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_GUILESS_MAIN(TestAlbumState)
#include "test_album_state.moc"
