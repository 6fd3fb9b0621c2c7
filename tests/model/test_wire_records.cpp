/*
 * Tests that readPurchaseDocument turns a JSON array of purchase tokens into Token records, and
 * that a document with one wrong, missing or null member is rejected as a whole with a WireError
 * whose message names the key. The helpers make each bad document from the fixture returned by
 * vorna::test::documentJson, changing it in one place by JSON pointer, so the rest of the document
 * stays valid. Writing with toJson must produce keys in a fixed order, with absent values written
 * as null. Reading, writing, dumping to text and reading again must give records that compare
 * equal.
 */
#include "ModelFixtures.h"
#include "wire/WireRecords.h"

#include <QtTest>

using vorna::test::Json;
using namespace vorna::wire;

namespace {

// Rows carry documents as QString, so each edited Json is dumped here and parsed again in the
// test.
QString text(const Json& j)
{
    return QString::fromStdString(j.dump());
}

// Sets the value at a pointer such as /0/metadata/tracks/1/genre in a fresh copy of the fixture; a
// null value leaves the key present, which is a different case from removing it.
Json withValue(const char* pointer, Json value)
{
    Json doc = vorna::test::documentJson();
    doc[Json::json_pointer(pointer)] = std::move(value);
    return doc;
}

// Removes one key from the object at parent, so a member can be tested as missing rather than as
// null.
Json without(const char* parent, const char* key)
{
    Json doc = vorna::test::documentJson();
    doc[Json::json_pointer(parent)].erase(key);
    return doc;
}

// Collects the keys in the order the object iterates them, so the write tests can compare that
// order against fixed lists.
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (const auto& [k, v] : object.items())
        keys << QString::fromStdString(k);
    return keys;
}

}  // namespace

class TestWireRecords : public QObject {
    Q_OBJECT
private slots:
    // The second column holds a word that the WireError message must contain, tying each failure
    // to the member that caused it.
    void badDocumentFailsAsAWhole_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("key");  // the error names it

        Json asObject = vorna::test::documentJson()[0];
        QTest::newRow("object instead of array") << text(asObject) << "array";
        QTest::newRow("track genre null") << text(withValue("/0/metadata/tracks/1/genre", nullptr)) << "genre";
        // A plain text replacement in the dump is the only way to get 44100.0: a whole value with
        // a fraction part parses as a floating-point number, and an integer field must still
        // reject it.
        QTest::newRow("sampling rate with fraction")
            << QString::fromStdString(vorna::test::documentJson().dump())
                   .replace(QStringLiteral("\"sampling_rate\":96000"), QStringLiteral("\"sampling_rate\":44100.0"))
            << "sampling_rate";
        // 2e0 equals 2 but parses as a floating-point number because of its exponent, so an
        // integer field must reject it.
        QTest::newRow("integer with exponent")
            << QString::fromStdString(vorna::test::documentJson().dump())
                   .replace(QStringLiteral("\"tracks_count\":2"), QStringLiteral("\"tracks_count\":2e0"))
            << "tracks_count";
        QTest::newRow("album goodies missing") << text(without("/0/metadata/albums/0", "goodies")) << "goodies";
        QTest::newRow("genre path element text")
            << text(withValue("/0/metadata/albums/0/genre/path/1", "7")) << "path";
        QTest::newRow("purchase element not an object")
            << text(withValue("/0/purchase/0", 5)) << "purchase";
        QTest::newRow("album image missing") << text(without("/0/metadata/albums/0", "image")) << "image";
        QTest::newRow("track performer null") << text(withValue("/0/metadata/tracks/0/performer", nullptr))
                                              << "performer";
        QTest::newRow("metadata missing") << text(without("/0", "metadata")) << "metadata";
        QTest::newRow("artist name number") << text(withValue("/0/metadata/albums/0/artists/1/name", 3)) << "name";
        QTest::newRow("track id as text") << text(withValue("/0/metadata/tracks/0/id", "101")) << "id";
        QTest::newRow("audio url number") << text(withValue("/0/audios/0/url", 1)) << "url";
        // The whole document is an array whose element is a string rather than a token object.
        QTest::newRow("token element text") << text(Json::array({"x"})) << "object";
        // The largest unsigned 64-bit value, which nlohmann reads as an unsigned integer; it must
        // still be rejected.
        QTest::newRow("integer beyond 64 bits")
            << QString::fromStdString(vorna::test::documentJson().dump())
                   .replace(QStringLiteral("\"track_disc\":1"), QStringLiteral("\"track_disc\":18446744073709551615"))
            << "track_disc";
    }
    // Passes only when a WireError names the key; a document that is accepted ends the row with
    // QFAIL, and an exception of any other type escapes and fails the test.
    void badDocumentFailsAsAWhole()
    {
        QFETCH(QString, document);
        QFETCH(QString, key);
        const Json doc = Json::parse(document.toStdString());
        try {
            readPurchaseDocument(doc);
            QFAIL("the document was accepted");
        } catch (const WireError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(key), e.what());
        }
    }

    // Unknown keys and an extra null member are ignored, and a track with no genre key reads as
    // having no genre instead of failing.
    void readsTheDocument()
    {
        Json doc = vorna::test::documentJson();
        doc[0]["unknown_key"] = Json{{"whatever", 1}};
        doc[0]["metadata"]["albums"][0]["extra"] = nullptr;
        doc[0]["metadata"]["tracks"][0].erase("genre");

        const auto tokens = readPurchaseDocument(doc);
        QCOMPARE(tokens.size(), 1);
        const Token& t = tokens[0];
        QCOMPARE(t.purchaseToken, QStringLiteral("tok"));
        QCOMPARE(t.purchase.size(), 1);
        QCOMPARE(t.purchase[0].samplingRate, 96000);
        QCOMPARE(t.purchase[0].bitDepth, 24);
        const Album& a = t.metadata.albums[0];
        // 9007199254740993 is 2^53+1, the smallest integer a double cannot hold, so this match
        // shows the id was read as an integer and not through a double.
        QCOMPARE(a.vornaId, 9007199254740993LL);
        QCOMPARE(a.version, std::nullopt);
        QCOMPARE(a.artists.size(), 3);
        QCOMPARE(a.genre.path, (QList<qint64>{1, 7}));
        QCOMPARE(a.goodies[0].fileFormatId, 21);
        QCOMPARE(a.image.thumbnail, std::nullopt);
        QCOMPARE(t.metadata.tracks[0].genre, std::nullopt);
        QVERIFY(t.metadata.tracks[1].genre.has_value());
        QCOMPARE(t.metadata.tracks[1].genre->name, QStringLiteral("Classical"));
        QCOMPARE(t.metadata.tracks[1].album.vornaId, 5);
        QCOMPARE(t.audios[0].trackToken, QStringLiteral("tt101"));

        // An empty goodies list is not a missing one.
        doc[0]["metadata"]["albums"][0]["goodies"] = Json::array();
        QVERIFY(readPurchaseDocument(doc)[0].metadata.albums[0].goodies.isEmpty());
        // An empty array is a valid document with no tokens, not an error.
        QVERIFY(readPurchaseDocument(Json::array()).isEmpty());
    }

    // The id is accepted as a number, as text, as null or not at all, and is always kept as text:
    // 123 becomes "123", while null and a missing id both become the text "null".
    void purchaseIdIsText_data()
    {
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("id");
        QTest::newRow("number") << "{\"id\":123}" << "123";
        QTest::newRow("large number") << "{\"id\":9007199254740993}" << "9007199254740993";
        QTest::newRow("text") << "{\"id\":\"A1\"}" << "A1";
        QTest::newRow("null") << "{\"id\":null}" << "null";
        QTest::newRow("missing") << "{}" << "null";
    }
    void purchaseIdIsText()
    {
        QFETCH(QString, purchase);
        QFETCH(QString, id);
        const Purchase p = Purchase::fromJson(Json::parse(purchase.toStdString()));
        QCOMPARE(p.id, id);
        // Writing puts the id back as a JSON string even when it was read from a number.
        QCOMPARE(p.toJson()["id"], Json(id.toStdString()));
    }

    // Default-constructed Purchase and Token records still write every key, with null for unset
    // values; a track's genre is the one member checked here that is left out when empty.
    void writesInTableOrderWithNulls()
    {
        const Album a = Album::fromJson(vorna::test::albumJson());
        const Json w = a.toJson();
        QCOMPARE(keysOf(w), (QStringList{"id", "upc", "title", "version", "released_at", "tracks_count", "vorna_id",
                                         "image", "artists", "genre", "goodies"}));
        QVERIFY(w["version"].is_null());
        QVERIFY(w["image"]["thumbnail"].is_null());
        QCOMPARE(keysOf(w["goodies"][0]),
                 (QStringList{"id", "file_format_id", "name", "description", "url", "original_url"}));
        // The 2^53+1 id is also written back exactly.
        QCOMPARE(w["vorna_id"].get<qint64>(), 9007199254740993LL);

        Track t = Track::fromJson(vorna::test::trackJson());
        QCOMPARE(keysOf(t.toJson()), (QStringList{"id", "isrc", "title", "version", "work", "track_disc",
                                                  "track_position", "album", "composer", "performer", "copyright",
                                                  "genre", "uits"}));
        t.genre.reset();
        QVERIFY(!t.toJson().contains("genre"));
        QCOMPARE(keysOf(Purchase{}.toJson()),
                 (QStringList{"channel_count", "type", "offer", "sampling_rate", "bit_depth", "id"}));
        QCOMPARE(keysOf(Token{}.toJson()), (QStringList{"purchase_token", "status", "purchase", "metadata", "audios"}));
        QVERIFY(Token{}.toJson()["purchase_token"].is_null());
    }

    // Writes the records, dumps them to text and reads them again, so number, null and missing
    // members are all checked through a full round trip; operator== then compares every field at
    // once.
    void writeThenReadGivesEqualRecords()
    {
        Json doc = vorna::test::documentJson();
        doc[0]["metadata"]["tracks"][0].erase("genre");
        // A numeric purchase id is read back as the text "42", as the last check below confirms.
        doc[0]["purchase"][0]["id"] = 42;
        const auto tokens = readPurchaseDocument(doc);

        Json written = Json::array();
        for (const auto& t : tokens)
            written.push_back(t.toJson());
        // Through text, as the store keeps it.
        const auto again = readPurchaseDocument(Json::parse(written.dump()));
        QCOMPARE(again.size(), tokens.size());
        QVERIFY(again == tokens);
        QVERIFY(!again[0].metadata.tracks[0].genre);
        QCOMPARE(again[0].purchase[0].id, QStringLiteral("42"));

        // Records that differ in one field compare unequal, so the comparison above means something.
        auto changed = again;
        // Appending to a nested genre path is the smallest change, and it must make the records
        // compare unequal.
        changed[0].metadata.tracks[1].genre->path.append(9);
        QVERIFY(!(changed == tokens));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication without a GUI for the run.
QTEST_GUILESS_MAIN(TestWireRecords)
#include "test_wire_records.moc"
