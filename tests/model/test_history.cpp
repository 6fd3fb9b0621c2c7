/*
 * Tests History, which stores the album queue as three levels of JSON text. The outer level is an
 * object whose one "albums" member is a string; that string is a JSON array of strings, and each
 * string is one album's own toJson. fromAlbums and toJson write the store. albumsFromStoredText
 * and albumsFromStoredUtf8 read it back and throw ModelError when any level is malformed, so one
 * bad album fails the whole read. The tests cover an empty store, the exact written text, a round
 * trip of states and awkward characters, and long queues where the error names the first bad
 * position.
 */
#include "ModelFixtures.h"
#include "model/History.h"
#include "model/ModelError.h"

#include <QtTest>

using namespace vorna;
using vorna::test::Json;

class TestHistory : public QObject {
    Q_OBJECT
private slots:
    void emptyQueue()
    {
        const History h = History::fromAlbums({});
        QCOMPARE(h.albums, QStringLiteral("[]"));
        // Even an empty queue writes the albums member, holding the text "[]" rather than an
        // array.
        QCOMPARE(h.toJson(), QStringLiteral("{\"albums\":\"[]\"}"));
        QCOMPARE(h.toMap(), (Json{{"albums", "[]"}}));
        QVERIFY(History::fromStoredText(h.toJson()).toAlbums().isEmpty());
    }

    void threeLevelsOfText()
    {
        // The two samples differ only in the creation time passed to sampleAlbum.
        const auto first = vorna::test::sampleAlbum(1);
        const auto second = vorna::test::sampleAlbum(2);
        const QString stored = History::fromAlbums({first, second}).toJson();

        // Level one: an object whose only member is text.
        const Json outer = Json::parse(stored.toStdString());
        QVERIFY(outer.is_object());
        QCOMPARE(outer.size(), std::size_t(1));
        QVERIFY(outer["albums"].is_string());
        // Level two: that text is an array of texts.
        const Json array = Json::parse(outer["albums"].get<std::string>());
        QVERIFY(array.is_array());
        QCOMPARE(array.size(), std::size_t(2));
        // Level three: each text is one album exactly as the album writes itself, in queue order.
        QCOMPARE(QString::fromStdString(array[0].get<std::string>()), first->toJson());
        QCOMPARE(QString::fromStdString(array[1].get<std::string>()), second->toJson());
        // Compact at every level.
        QVERIFY(!stored.contains(QLatin1String("\": ")));
        // Rebuilding the outer object from the parsed array must give the same bytes, so the
        // writer uses the compact dump at both string levels.
        QCOMPARE(stored, QString::fromStdString(Json{{"albums", array.dump()}}.dump()));
    }

    void nothingStoredReadsAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        // A null store, a missing or null albums member and an empty array all give an empty list
        // instead of an error.
        QTest::newRow("null") << "null";
        QTest::newRow("no albums member") << "{}";
        QTest::newRow("albums null") << "{\"albums\":null}";
        QTest::newRow("empty array") << "{\"albums\":\"[]\"}";
    }
    void nothingStoredReadsAsEmpty()
    {
        QFETCH(QString, stored);
        QVERIFY(History::albumsFromStoredText(stored).isEmpty());
    }

    void badHistoryFailsAsAWhole_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = vorna::test::sampleAlbum()->toJson();
        Json broken = Json::parse(good.toStdString());
        // A track state name that does not exist makes the second album unreadable.
        broken["tracks"][0]["currentState"] = "ProductState.unknown";
        // The first album is fine; the second one spoils the whole read.
        const Json mixed = Json::array({good.toStdString(), broken.dump()});
        QTest::newRow("second album bad") << QString::fromStdString(Json{{"albums", mixed.dump()}}.dump());
        QTest::newRow("not JSON") << "{\"albums\":";
        QTest::newRow("albums a number") << "{\"albums\":5}";
        QTest::newRow("albums an array, not text") << "{\"albums\":[]}";
        QTest::newRow("albums text not JSON") << "{\"albums\":\"[\"}";
        QTest::newRow("albums text an object") << "{\"albums\":\"{}\"}";
        // Each array element must itself be a string. An inline object is refused, and so is a
        // string holding an empty object, which is no album.
        QTest::newRow("element not text") << "{\"albums\":\"[{}]\"}";
        QTest::newRow("element not an album") << "{\"albums\":\"[\\\"{}\\\"]\"}";
        QTest::newRow("stored text a list") << "[]";
    }
    void badHistoryFailsAsAWhole()
    {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(ModelError, History::albumsFromStoredText(stored));
    }

    void twoAlbumsRoundTrip()
    {
        const auto first = vorna::test::sampleAlbum(1);
        first->currentState = ProductState::inprogress;
        first->outputFolder = QStringLiteral("D:/Music/A, B/Symphonies/");
        first->downloadFolder = QStringLiteral("D:/Music/A, B/Symphonies/original");
        first->tracks[0]->currentState = ProductState::finished;
        first->tracks[0]->size = QStringLiteral("12345");
        first->tracks[0]->downloadFilename = QStringLiteral("1-Symphony No. 1I. Allegro (Live).flac");
        // Retry counts are set here so the loop at the end can show they come back as 0.
        first->tracks[0]->retryCount = 2;
        first->tracks[1]->currentState = ProductState::error;
        first->tracks[1]->retryCount = 1;
        first->goodies[0]->currentState = ProductState::finished;
        const auto second = vorna::test::sampleAlbum(2);
        // A quote, a backslash, an accented letter and a character outside the BMP must survive
        // being escaped at three nested levels.
        second->title = QStringLiteral("Quotes \" and \\ back\\slashes \u00e9\U0001F3B5");
        second->goodies.clear();
        second->currentState = ProductState::paused;

        const QList<AlbumPtr> loaded = History::albumsFromStoredText(History::fromAlbums({first, second}).toJson());
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(loaded[0]->id, first->id);
        QCOMPARE(loaded[1]->id, second->id);
        // toMap compares every stored field at once; the checks after it spell out the fields this
        // test changed.
        QCOMPARE(loaded[0]->toMap(), first->toMap());
        QCOMPARE(loaded[1]->toMap(), second->toMap());
        QCOMPARE(loaded[1]->title, second->title);
        QCOMPARE(loaded[0]->tracks.size(), 2);
        QCOMPARE(loaded[0]->tracks[0]->currentState, ProductState::finished);
        QCOMPARE(loaded[0]->tracks[1]->currentState, ProductState::error);
        QCOMPARE(loaded[0]->goodies.size(), 1);
        QCOMPARE(loaded[0]->goodies[0]->currentState, ProductState::finished);
        QVERIFY(loaded[1]->goodies.isEmpty());
        QCOMPARE(loaded[1]->currentState, ProductState::paused);
        // Retry counts are not carried through the store: every loaded track starts again at 0.
        for (const auto& album : loaded) {
            for (const auto& track : album->tracks)
                QCOMPARE(track->retryCount, 0);
        }
    }

    // A long queue is read in shares side by side: every album comes back in its place, and a
    // bad one is named by its position as reading in order names it, the first one when several.
    void longQueue_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("bad");
        QTest::addColumn<QString>("error");
        QTest::newRow("all good") << 200 << QList<int>{} << QString();
        QTest::newRow("one bad in a later share") << 200 << QList<int>{170} << QStringLiteral("albums[170].");
        QTest::newRow("first bad wins") << 200 << QList<int>{150, 12, 199} << QStringLiteral("albums[12].");
        QTest::newRow("short queue, in order") << 5 << QList<int>{3} << QStringLiteral("albums[3].");
    }

    void longQueue()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, bad);
        QFETCH(QString, error);
        QList<AlbumPtr> albums;
        for (int i = 0; i < count; ++i)
            albums << vorna::test::sampleAlbum(i + 1);
        Json texts = Json::array();
        for (int i = 0; i < count; ++i)
            texts.push_back(bad.contains(i) ? std::string("{\"id\":null}") : albums[i]->toJson().toStdString());
        const std::string stored = Json{{"albums", texts.dump()}}.dump();

        if (error.isEmpty()) {
            // The UTF-8 entry point takes the stored bytes as a std::string.
            const QList<AlbumPtr> loaded = History::albumsFromStoredUtf8(stored);
            QCOMPARE(loaded.size(), count);
            for (int i = 0; i < count; ++i)
                QCOMPARE(loaded[i]->toMap(), albums[i]->toMap());
            return;
        }
        try {
            History::albumsFromStoredUtf8(stored);
            QFAIL("a bad album was read");
        } catch (const ModelError& e) {
            // The message must begin with albums[N]. for the zero-based position; with bad albums
            // at 150, 12 and 199 it names 12.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(error), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
