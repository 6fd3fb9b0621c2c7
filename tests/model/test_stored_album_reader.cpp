// The quick reader of stored album texts must read exactly what AlbumModel::fromMap reads from
// nlohmann's document, and leave everything else (every error included) to that usual way.
#include "ModelFixtures.h"
#include "model/ModelError.h"
#include "model/StoredAlbumReader.h"

#include <QtTest>

#include <functional>
#include <string>

using namespace vorna;
using vorna::test::Json;

// Registers std::string so raw texts, including ill-formed bytes, can be a test column without
// going through QString.
Q_DECLARE_METATYPE(std::string)

namespace {

// Every member the program writes holds a value (sampleAlbum leaves some null).
AlbumPtr filledAlbum()
{
    // Sets the members sampleAlbum leaves null, so the quick reader meets a value of every kind.
    auto a = vorna::test::sampleAlbum();
    a->outputFolder = QStringLiteral("/music/A, B/Symphonies/");
    a->downloadFolder = QStringLiteral("/music/A, B/Symphonies/original");
    a->downloadDate = 1700000000123LL;
    a->isExpanded = true;
    a->currentState = ProductState::finished;
    for (const auto& t : a->tracks) {
        t->downloadDate = 1700000000456LL;
        t->downloadFolder = a->downloadFolder;
        t->outputFolder = a->outputFolder;
        // File names differ per track through number and title, while the folder texts are the
        // same on every track.
        t->downloadFilename = QStringLiteral("%1-%2.flac").arg(t->trackNumber).arg(t->trackTitle);
        t->size = QStringLiteral("31457280");
        t->currentState = ProductState::converted;
    }
    a->goodies[0]->size = QStringLiteral("5242880");
    return a;
}

// The usual way; throws ModelError.
AlbumPtr plainRead(const std::string& text)
{
    // Parse failures from the JSON library become ModelError, so callers catch one type for both
    // bad syntax and bad members.
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        throw ModelError(e.what());
    }
    return AlbumModel::fromMap(doc);
}

// Replaces the first occurrence only; qFatal stops the run when the text is absent, so a changed
// fixture cannot silently turn a case into a no-op.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    if (at == std::string::npos)
        qFatal("fixture: %s not found", from.c_str());
    return text.replace(at, from.size(), to);
}

// Edits a map of the filled album and writes it back as compact JSON.
std::string edited(const std::function<void(Json&)>& edit)
{
    Json doc = filledAlbum()->toMap();
    edit(doc);
    return doc.dump();
}

}  // namespace

class TestStoredAlbumReader : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheUsualWayReads_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::newRow("as written") << filledAlbum()->toJson().toStdString();
        // The sample covers the nulls filledAlbum fills, and the indented dump covers whitespace
        // between tokens.
        QTest::newRow("sample, nulls and a goodie") << vorna::test::sampleAlbum()->toJson().toStdString();
        QTest::newRow("spaced out") << filledAlbum()->toMap().dump(2);
        QTest::newRow("texts with escapes and UTF-8") << edited([](Json& d) {
            d["title"] = "Quotes \" and \\ back\\slashes \xc3\xa9\xf0\x9f\x8e\xb5 \n\t\x01";
            d["tracks"][1]["trackTitle"] = "\xe2\x82\xac";
            d["artist"] = "";
        });
        QTest::newRow("unicode escapes") << std::string(R"({"id":"\u0041\ud83c\udfb5","title":"t\u00e9","cdCount":1,)"
                                                        R"("tracks":[],"albumData":{"image":{},"artists":[],)"
                                                        R"("genre":{"path":[]},"goodies":[]},"currentState":"idle"})");
        // Keys in another order, bare state names, empty performer and composer objects, negative
        // genre path entries and the smallest int as cdCount.
        QTest::newRow("members in another order, the least there is") << std::string(
            R"({"currentState":"ProductState.paused","albumData":{"goodies":[],"genre":{"path":[-3,0]},"artists":[{}],"image":{"large":null}},)"
            R"("tracks":[{"currentState":"idle","trackData":{"performer":{},"composer":{},"album":{}},"trackTitle":"","trackId":"7"}],)"
            R"("cdCount":-2147483648,"title":"T","id":"I"})");
        QTest::newRow("no goodies, null goodies, no track genre") << edited([](Json& d) {
            d["goodies"] = nullptr;
            d["tracks"][0]["trackData"].erase("genre");
            d.erase("vornaId");
        });
        // Each duplicate key must end with the value the usual way keeps, including a later null
        // or an emptied list.
        QTest::newRow("repeated keys keep the last value") << std::string(
            R"({"id":"a","id":"b","title":"T","vornaId":"v","vornaId":null,"cdCount":1,"cdCount":2,)"
            R"("tracks":[{"currentState":"idle","trackData":{"performer":{},"composer":{},"album":{}},"trackTitle":"","trackId":"7"}],"tracks":[],"goodies":[{"currentState":"idle"}],"goodies":null,)"
            R"("albumData":{"image":{},"artists":[],"genre":{"path":[1]},"goodies":[]},"currentState":"idle","isPreorder":true,"isPreorder":false})");
        // The tracks are made in blocks sized by the album's count, which may be wrong or absent.
        QTest::newRow("track count below the tracks there are") << edited([](Json& d) { d["trackCount"] = 1; });
        QTest::newRow("track count far above them") << edited([](Json& d) { d["trackCount"] = 999999999999LL; });
        // Appends 70 copies alternating the two tracks with new ids and numbers 1 to 70, giving 72
        // tracks and no count to size blocks by.
        QTest::newRow("70 tracks, no track count") << edited([](Json& d) {
            d["trackCount"] = nullptr;
            for (int i = 0; i < 70; ++i) {
                Json track = d["tracks"][i % 2];
                track["trackId"] = "id" + std::to_string(i);
                track["trackNumber"] = i + 1;
                d["tracks"].push_back(track);
            }
        });
        // Eighteen-digit integers of either sign are still read by the quick reader; nineteen
        // digits are left to the usual way.
        QTest::newRow("widest integers read") << edited([](Json& d) {
            d["downloadDate"] = 999999999999999999LL;
            d["samplingRate"] = -999999999999999999LL;
            d["tracks"][0]["trackNumber"] = 2147483647;
        });
    }

    void readsWhatTheUsualWayReads()
    {
        QFETCH(std::string, text);
        // Both readers must give equal maps; null versus empty text is compared separately for the
        // title and each track's original title.
        const AlbumPtr quick = readStoredAlbum(text);
        QVERIFY(quick);
        const AlbumPtr plain = plainRead(text);
        QCOMPARE(quick->toMap(), plain->toMap());
        QCOMPARE(quick->title.isNull(), plain->title.isNull());
        QCOMPARE(quick->tracks.size(), plain->tracks.size());
        for (qsizetype i = 0; i < quick->tracks.size(); ++i)
            QCOMPARE(quick->tracks[i]->trackOriginalTitle.isNull(), plain->tracks[i]->trackOriginalTitle.isNull());
    }

    // What the quick reader gives up on: the usual way then reads it or words the error.
    void leavesTheRestToTheUsualWay_data()
    {
        // usualWayReadsIt tells whether plainRead must succeed once the quick reader has returned
        // null.
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("usualWayReadsIt");
        // The first rows are valid texts the quick reader declines: unknown members, an escaped
        // key, a 19-digit integer and a byte order mark.
        QTest::newRow("unknown member") << edited([](Json& d) { d["later"] = 1; }) << true;
        QTest::newRow("unknown track member") << edited([](Json& d) { d["tracks"][0]["x"] = nullptr; }) << true;
        QTest::newRow("escaped key") << std::string(R"({"i\u0064":"a","title":"T","cdCount":1,"tracks":[],)"
                                                    R"("albumData":{"image":{},"artists":[],"genre":{"path":[]},"goodies":[]},"currentState":"idle"})")
                                     << true;
        QTest::newRow("integer of 19 digits") << edited([](Json& d) { d["downloadDate"] = 1000000000000000000LL; }) << true;
        QTest::newRow("byte order mark") << "\xef\xbb\xbf" + filledAlbum()->toJson().toStdString() << true;
        // The remaining rows are invalid, so the usual way must also fail and supply the error.
        QTest::newRow("id missing") << edited([](Json& d) { d.erase("id"); }) << false;
        QTest::newRow("title null") << edited([](Json& d) { d["title"] = nullptr; }) << false;
        QTest::newRow("cdCount beyond int") << edited([](Json& d) { d["cdCount"] = 2147483648LL; }) << false;
        QTest::newRow("trackNumber a fraction") << edited([](Json& d) { d["tracks"][0]["trackNumber"] = 1.0; }) << false;
        QTest::newRow("exponent") << edited([](Json& d) { d["downloadDate"] = 1e3; }) << false;
        QTest::newRow("integer too wide") << edited([](Json& d) { d["downloadDate"] = 18446744073709551615ULL; }) << false;
        QTest::newRow("text where a number goes") << edited([](Json& d) { d["trackCount"] = "20"; }) << false;
        QTest::newRow("number where text goes") << edited([](Json& d) { d["cover"] = 5; }) << false;
        QTest::newRow("bool as a number") << edited([](Json& d) { d["isExpanded"] = 1; }) << false;
        QTest::newRow("unknown state") << edited([](Json& d) { d["tracks"][1]["currentState"] = "ProductState.gone"; }) << false;
        QTest::newRow("track data missing") << edited([](Json& d) { d["tracks"][0].erase("trackData"); }) << false;
        QTest::newRow("track genre null") << edited([](Json& d) { d["tracks"][0]["trackData"]["genre"] = nullptr; }) << false;
        QTest::newRow("genre path missing") << edited([](Json& d) { d["albumData"]["genre"].erase("path"); }) << false;
        QTest::newRow("genre path with text") << edited([](Json& d) { d["albumData"]["genre"]["path"][0] = "1"; }) << false;
        QTest::newRow("goodie without state") << edited([](Json& d) { d["goodies"][0].erase("currentState"); }) << false;
        QTest::newRow("tracks an object") << edited([](Json& d) { d["tracks"] = Json::object(); }) << false;
        QTest::newRow("not an object") << std::string("[1]") << false;
        // Syntax faults: a truncated text, a trailing comma, a leading zero, trailing text, and
        // bad or control bytes inside strings.
        QTest::newRow("cut short") << filledAlbum()->toJson().toStdString().substr(0, 700) << false;
        QTest::newRow("trailing comma") << std::string(R"({"id":"a",})") << false;
        QTest::newRow("leading zero") << replaced(filledAlbum()->toJson().toStdString(), R"("cdCount":2)", R"("cdCount":02)")
                                      << false;
        QTest::newRow("trailing text") << filledAlbum()->toJson().toStdString() + " x" << false;
        QTest::newRow("ill-formed UTF-8") << std::string("{\"id\":\"a\xff\"}") << false;
        QTest::newRow("raw control character") << std::string("{\"id\":\"a\x01\"}") << false;
        QTest::newRow("surrogate in UTF-8") << std::string("{\"id\":\"\xed\xa0\x80\"}") << false;
        QTest::newRow("overlong UTF-8") << std::string("{\"id\":\"\xc0\xaf\"}") << false;
    }

    void leavesTheRestToTheUsualWay()
    {
        QFETCH(std::string, text);
        QFETCH(bool, usualWayReadsIt);
        // The quick reader must give up by returning a null pointer rather than by throwing.
        QVERIFY(!readStoredAlbum(text));
        bool read = true;
        try {
            plainRead(text);
        } catch (const ModelError&) {
            read = false;
        }
        QCOMPARE(read, usualWayReadsIt);
    }

    // Texts repeated between tracks are shared, and stay apart when one track's is changed.
    void sharedTextsStayApart()
    {
        // Equal texts read for different tracks share one QString; QString copies on write, so
        // appending to one track's folder leaves the other track and the album unchanged.
        const AlbumPtr a = readStoredAlbum(filledAlbum()->toJson().toStdString());
        QVERIFY(a);
        QCOMPARE(a->tracks[0]->downloadFolder, a->tracks[1]->downloadFolder);
        a->tracks[0]->downloadFolder->append(QLatin1Char('x'));
        QCOMPARE(*a->tracks[1]->downloadFolder, QStringLiteral("/music/A, B/Symphonies/original"));
        QCOMPARE(*a->downloadFolder, QStringLiteral("/music/A, B/Symphonies/original"));
    }
};

// No application object is needed, since these tests only parse and compare.
QTEST_APPLESS_MAIN(TestStoredAlbumReader)
#include "test_stored_album_reader.moc"
