/*
 * Tests the album, track and goodie models: building them from wire records with
 * AlbumModel::create and TrackModel::create, the product state texts, the quality and hi-res
 * labels, the derived folder and file paths, and storage through toMap, toJson, fromMap and
 * fromJson. The helpers in the anonymous namespace start from the fixture JSON in ModelFixtures.h,
 * overwrite chosen top-level keys with a patch and build a model, so each test names only the
 * fields it varies. Storage tests write a sample album, optionally edit the map, and read it back,
 * checking key order, the defaults for absent or null members and the ModelError text for bad
 * ones.
 */
#include "ModelFixtures.h"
#include "model/AlbumModel.h"
#include "model/GoodieModel.h"
#include "model/ModelError.h"
#include "model/ProductState.h"
#include "model/TrackModel.h"

#include <QtTest>

#include <limits>

using namespace vorna;
using vorna::test::Json;

namespace {

// Collects the member names in the order the object iterates them, so key-order assertions can
// compare whole lists.
QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (const auto& [k, v] : object.items())
        keys << QString::fromStdString(k);
    return keys;
}

// Starts from the album fixture and lets each key of the patch replace the fixture's top-level
// member of the same name; an empty patch gives the fixture unchanged.
wire::Album albumRecord(const Json& patch = Json::object())
{
    Json j = vorna::test::albumJson();
    j.update(patch);
    return wire::Album::fromJson(j);
}

// Builds an album with no purchase, using the record's own goodies; now is in milliseconds and
// feeds both the id and the preorder check.
AlbumPtr makeAlbum(const Json& patch, qint64 now = 1700000000000LL)
{
    const auto a = albumRecord(patch);
    return AlbumModel::create(a, 1, QStringLiteral("MP3"), QStringLiteral("C:/Music"), a.goodies, std::nullopt, now);
}

// Builds a track from the patched fixture with fixed extension, format, genre and release texts,
// so tests see only what the record changes; albumArtists is what the track's artist falls back
// to.
TrackPtr makeTrack(const Json& patch, const QString& albumArtists = QStringLiteral("A, B"))
{
    Json j = vorna::test::trackJson();
    j.update(patch);
    return TrackModel::create(wire::Track::fromJson(j), albumArtists, std::nullopt, std::nullopt,
                              QStringLiteral(".flac"), QStringLiteral("FLAC"), QStringLiteral("Jazz"),
                              QStringLiteral("2010"), std::nullopt);
}

}  // namespace

// Registers ProductState with the meta-type system so the data-driven tests can use it as a column
// type and fetch it with QFETCH.
Q_DECLARE_METATYPE(vorna::ProductState)

class TestProductModels : public QObject {
    Q_OBJECT
private slots:
    void createsAlbum()
    {
        const qint64 now = 1700000000123LL;
        const auto purchase = wire::Purchase::fromJson(vorna::test::purchaseJson());
        const auto record = albumRecord({{"released_at", 1277942400}});  // mid-2010: the year in any zone
        const auto a = AlbumModel::create(record, 2, QStringLiteral("FLAC CD"), QStringLiteral("D:/Music"),
                                          record.goodies, purchase, now);
        // The id is vornaId followed by the creation time: "A1" plus 1700000000123 gives
        // "A11700000000123".
        QCOMPARE(a->id, QStringLiteral("A11700000000123"));
        QCOMPARE(a->vornaId, QStringLiteral("A1"));
        QCOMPARE(a->title, QStringLiteral("Symphonies"));
        QCOMPARE(a->originalTitle, QStringLiteral("Symphonies"));
        QCOMPARE(a->artist, QStringLiteral("A, B"));
        QCOMPARE(a->cover, QStringLiteral("https://img.example/l.jpg"));
        QCOMPARE(a->type, QStringLiteral("TRACK"));
        // A new album reports its size as "-" and starts idle, collapsed and with no tracks;
        // tracks are added later, while goodies come straight from the record.
        QCOMPARE(a->size, QStringLiteral("-"));
        QCOMPARE(a->trackCount, 2);
        QCOMPARE(a->cdCount, 2);
        QCOMPARE(a->genre, QStringLiteral("Classical"));
        // Both format and selectedFormat take the format argument.
        QCOMPARE(a->format, QStringLiteral("FLAC CD"));
        QCOMPARE(a->selectedFormat, QStringLiteral("FLAC CD"));
        QCOMPARE(a->baseFolder, QStringLiteral("D:/Music"));
        QCOMPARE(a->releaseDate, QStringLiteral("2010"));
        QCOMPARE(a->isPreorder, false);
        QCOMPARE(a->isExpanded, false);
        QCOMPARE(a->currentState, ProductState::idle);
        QCOMPARE(a->bitDepth, 24);
        QCOMPARE(a->samplingRate, 96000);
        QVERIFY(a->tracks.isEmpty());
        QCOMPARE(a->goodies.size(), 1);
        QCOMPARE(a->goodies[0]->name, QStringLiteral("Booklet"));
        // A fresh goodie has a null size text and starts idle.
        QCOMPARE(a->goodies[0]->size, QString());
        QCOMPARE(a->goodies[0]->currentState, ProductState::idle);
        // The album keeps the whole wire record, so it can be written back unchanged.
        QVERIFY(a->albumData == record);
    }

    void albumTitlesArtistsAndRelease()
    {
        // A version is appended in parentheses to the title, while originalTitle keeps the bare
        // title.
        QCOMPARE(makeAlbum({{"version", "Live"}})->title, QStringLiteral("Symphonies (Live)"));
        QCOMPARE(makeAlbum({{"version", "Live"}})->originalTitle, QStringLiteral("Symphonies"));

        // A nameless artist still takes its place, as the text "null".
        const auto odd = makeAlbum({{"artists", Json::array({Json{{"name", "X"}}, Json::object(),
                                                             Json{{"name", "X"}}, Json{{"name", nullptr}}})}});
        // Four entries give two names: the duplicate "X" is dropped, and the empty object and the
        // null name both become "null" and collapse into one; an empty list gives an empty text.
        QCOMPARE(odd->artist, QStringLiteral("X, null"));
        QCOMPARE(makeAlbum({{"artists", Json::array()}})->artist, QString());

        // With no release time the album counts as a preorder and has no release year.
        const auto noRelease = makeAlbum({{"released_at", nullptr}});
        QCOMPARE(noRelease->isPreorder, true);
        QCOMPARE(noRelease->releaseDate, QString());

        // released_at is in seconds and now in milliseconds, so now / 1000 is the comparison
        // point: one second later is a preorder, the same second is not.
        const qint64 now = 1700000000000LL;
        QCOMPARE(makeAlbum({{"released_at", now / 1000 + 1}}, now)->isPreorder, true);
        QCOMPARE(makeAlbum({{"released_at", now / 1000}}, now)->isPreorder, false);

        // An empty goodies list yields no goodie models; a missing id or title rejects the whole
        // record.
        QCOMPARE(makeAlbum({{"goodies", Json::array()}})->goodies.size(), 0);
        QVERIFY_THROWS_EXCEPTION(ModelError, makeAlbum({{"id", nullptr}}));
        QVERIFY_THROWS_EXCEPTION(ModelError, makeAlbum({{"title", nullptr}}));
        // A release time that no clock can hold is a bad field, not an overflow.
        QVERIFY_THROWS_EXCEPTION(ModelError, makeAlbum({{"released_at", std::numeric_limits<qint64>::max()}}));
        QVERIFY_THROWS_EXCEPTION(ModelError, makeAlbum({{"released_at", std::numeric_limits<qint64>::min()}}));
        // -86400 * 180 seconds is 180 days before the epoch, so negative times are read as well
        // and give the year 1969.
        QCOMPARE(makeAlbum({{"released_at", -86400 * 180}})->releaseDate, QStringLiteral("1969"));  // mid-1969
    }

    void createsTrack()
    {
        const auto purchase = wire::Purchase::fromJson(vorna::test::purchaseJson());
        // The fixture call sets the track id and its position; the id is compared as its full
        // decimal text, so every digit must survive conversion.
        const auto record = wire::Track::fromJson(vorna::test::trackJson(9007199254740993LL, 4));
        const auto t = TrackModel::create(record, QStringLiteral("A, B"), QStringLiteral("https://u"),
                                          QStringLiteral("tok"), QStringLiteral(".flac"), QStringLiteral("WAV"),
                                          QStringLiteral("Jazz"), QStringLiteral("2010"), purchase);
        QCOMPARE(t->trackId, QStringLiteral("9007199254740993"));
        // The track title joins work, title and version as "work title (version)", while
        // trackOriginalTitle keeps only the title.
        QCOMPARE(t->trackTitle, QStringLiteral("Symphony No. 1 I. Allegro (Live)"));
        QCOMPARE(t->trackOriginalTitle, QStringLiteral("I. Allegro"));
        QCOMPARE(t->trackNumber, 4);
        QCOMPARE(t->trackDisc, 1);
        // Artist and performer both come from the record's performer when there is one.
        QCOMPARE(t->trackArtist, QStringLiteral("Performer"));
        QCOMPARE(t->trackPerformer, QStringLiteral("Performer"));
        QCOMPARE(t->trackComposer, QStringLiteral("Composer"));
        // Genre, release year, format, extension, address and token come from the create
        // arguments, not from the record.
        QCOMPARE(t->trackGenre, QStringLiteral("Jazz"));
        QCOMPARE(t->releaseDate, QStringLiteral("2010"));
        QCOMPARE(t->selectedFormat, QStringLiteral("WAV"));
        QCOMPARE(t->downloadUrl, QStringLiteral("https://u"));
        QCOMPARE(t->token, QStringLiteral("tok"));
        QCOMPARE(t->extension, QStringLiteral(".flac"));
        QCOMPARE(t->isrc, QStringLiteral("FRZ000000001"));
        QCOMPARE(t->copyright, QStringLiteral("(P) 2010"));
        QCOMPARE(t->size, QStringLiteral("-"));
        QCOMPARE(t->bitDepth, 24);
        QCOMPARE(t->samplingRate, 96000);
        // A new track has no retries, size "-" and the idle state.
        QCOMPARE(t->retryCount, 0);
        QCOMPARE(t->currentState, ProductState::idle);
        QVERIFY(t->trackData == record);
    }

    void trackTitlesAndDefaults()
    {
        // Each missing part of the title is dropped with its separator: no work removes the
        // leading part, no version removes the parenthesis.
        QCOMPARE(makeTrack({{"work", nullptr}})->trackTitle, QStringLiteral("I. Allegro (Live)"));
        QCOMPARE(makeTrack({{"version", nullptr}})->trackTitle, QStringLiteral("Symphony No. 1 I. Allegro"));
        QCOMPARE(makeTrack({{"work", nullptr}, {"version", nullptr}})->trackTitle, QStringLiteral("I. Allegro"));

        // When disc and position are null, create gives disc 1 and number 0.
        const auto bare = makeTrack({{"track_disc", nullptr}, {"track_position", nullptr}});
        QCOMPARE(bare->trackDisc, 1);
        QCOMPARE(bare->trackNumber, 0);

        // An empty performer leaves trackPerformer and bitDepth unset, and the artist falls back
        // to the album artists argument exactly as given, here "A,B" with no space.
        const auto noPerformer = makeTrack({{"performer", Json::object()}}, QStringLiteral("A,B"));
        QCOMPARE(noPerformer->trackArtist, QStringLiteral("A,B"));
        QCOMPARE(noPerformer->trackPerformer, std::nullopt);
        QCOMPARE(noPerformer->bitDepth, std::nullopt);

        // As with albums, a track record without id or title throws ModelError.
        QVERIFY_THROWS_EXCEPTION(ModelError, makeTrack({{"id", nullptr}}));
        QVERIFY_THROWS_EXCEPTION(ModelError, makeTrack({{"title", nullptr}}));
    }

    // One row per ProductState value, pairing it with its stored text, "ProductState." plus its
    // name.
    void stateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ProductState>("state");
        QTest::newRow("idle") << "ProductState.idle" << ProductState::idle;
        QTest::newRow("downloading") << "ProductState.downloading" << ProductState::downloading;
        QTest::newRow("downloaded") << "ProductState.downloaded" << ProductState::downloaded;
        QTest::newRow("paused") << "ProductState.paused" << ProductState::paused;
        QTest::newRow("pending") << "ProductState.pending" << ProductState::pending;
        QTest::newRow("converting") << "ProductState.converting" << ProductState::converting;
        QTest::newRow("converted") << "ProductState.converted" << ProductState::converted;
        QTest::newRow("finished") << "ProductState.finished" << ProductState::finished;
        QTest::newRow("canceled") << "ProductState.canceled" << ProductState::canceled;
        QTest::newRow("error") << "ProductState.error" << ProductState::error;
        QTest::newRow("inprogress") << "ProductState.inprogress" << ProductState::inprogress;
    }
    void stateTexts()
    {
        QFETCH(QString, text);
        QFETCH(ProductState, state);
        // The three conversions must agree: value to text, text back to value, and the bare name
        // with the prefix added.
        QCOMPARE(productStateText(state), text);
        QCOMPARE(productStateFromText(text), state);
        QCOMPARE(QStringLiteral("ProductState.") + productStateName(state), text);
    }

    // Rows for texts other than the exact stored form; the state column is only checked for rows
    // marked valid.
    void stateTextReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ProductState>("state");
        // The bare name and a doubled prefix are accepted; an unknown name, different case,
        // another prefix or an empty text are not.
        QTest::newRow("bare name") << "paused" << true << ProductState::paused;
        QTest::newRow("prefix twice") << "ProductState.ProductState.paused" << true << ProductState::paused;
        QTest::newRow("unknown") << "ProductState.unknown" << false << ProductState::idle;
        QTest::newRow("case matters") << "ProductState.Paused" << false << ProductState::idle;
        QTest::newRow("other enum") << "DownloadState.paused" << false << ProductState::idle;
        QTest::newRow("empty") << "" << false << ProductState::idle;
    }
    void stateTextReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(ProductState, state);
        // Valid texts must map to the expected state; any other must throw ModelError instead of
        // returning some state.
        if (valid)
            QCOMPARE(productStateFromText(text), state);
        else
            QVERIFY_THROWS_EXCEPTION(ModelError, productStateFromText(text));
    }

    // Zero in bits or rate means the test leaves that field unset on both models.
    void qualityAndHiRes_data()
    {
        QTest::addColumn<int>("bits");  // 0: unknown
        QTest::addColumn<int>("rate");  // 0: unknown
        QTest::addColumn<QString>("albumText");
        QTest::addColumn<QString>("trackText");
        QTest::addColumn<bool>("hiRes");
        // The album text puts a hyphen before "Bit" and a space before "kHz"; the track text has
        // neither. Rates are shown in kHz with trailing zeros dropped: 44100 gives 44.1, 22050
        // gives 22.05, 1000000 gives 1000.
        QTest::newRow("24/96") << 24 << 96000 << "24-Bit - 96 kHz" << "24Bit - 96kHz" << true;
        QTest::newRow("16/44.1") << 16 << 44100 << "16-Bit - 44.1 kHz" << "16Bit - 44.1kHz" << false;
        // Going by these rows, an album is hi-res when its depth is above 16 bits or its rate
        // above 44.1 kHz: 16/48 and 24/44.1 qualify, 16/44.1 does not, and a rate alone can decide
        // it.
        QTest::newRow("16/48") << 16 << 48000 << "16-Bit - 48 kHz" << "16Bit - 48kHz" << true;
        QTest::newRow("24/44.1") << 24 << 44100 << "24-Bit - 44.1 kHz" << "24Bit - 44.1kHz" << true;
        QTest::newRow("24/192") << 24 << 192000 << "24-Bit - 192 kHz" << "24Bit - 192kHz" << true;
        QTest::newRow("24/88.2") << 24 << 88200 << "24-Bit - 88.2 kHz" << "24Bit - 88.2kHz" << true;
        QTest::newRow("16/22.05 keeps its zero") << 16 << 22050 << "16-Bit - 22.05 kHz" << "16Bit - 22.05kHz" << false;
        QTest::newRow("24/1000") << 24 << 1000000 << "24-Bit - 1000 kHz" << "24Bit - 1000kHz" << true;
        // Unset values print as "-" in place of each number, so the album text shows a doubled
        // hyphen before "Bit".
        QTest::newRow("unknown") << 0 << 0 << "--Bit -  -  kHz" << "-Bit -  - kHz" << false;
        QTest::newRow("rate only") << 0 << 96000 << "--Bit - 96 kHz" << "-Bit - 96kHz" << true;
    }
    void qualityAndHiRes()
    {
        QFETCH(int, bits);
        QFETCH(int, rate);
        QFETCH(QString, albumText);
        QFETCH(QString, trackText);
        QFETCH(bool, hiRes);
        // Default-constructed models start with depth and rate unset; only the non-zero row values
        // are assigned.
        AlbumModel a;
        TrackModel t;
        if (bits)
            a.bitDepth = t.bitDepth = bits;
        if (rate)
            a.samplingRate = t.samplingRate = rate;
        QCOMPARE(a.quality(), albumText);
        QCOMPARE(t.quality(), trackText);
        // Only the album's hi-res answer is checked.
        QCOMPARE(a.isHiRes(), hiRes);
    }

    void derivedPaths()
    {
        // An empty album has no cover path and no goodies folder.
        AlbumModel a;
        QCOMPARE(a.coverPath(), QString());
        QCOMPARE(a.goodiesFolder(), QString());
        // Backslashes in a folder come out as forward slashes in the derived paths.
        a.outputFolder = QStringLiteral("C:\\Music\\Album");
        a.downloadFolder = QStringLiteral("C:/Music/Album/original");
        QCOMPARE(a.coverPath(), QString());  // no cover address: no cover file either
        // Once the folders are set, the goodies folder is their "goodies" subfolder.
        QCOMPARE(a.goodiesFolder(), QStringLiteral("C:/Music/Album/goodies"));
        a.cover = QStringLiteral("https://img");
        // With a cover address the final cover is folder.jpg in the output folder, and the
        // temporary copy is folder.jpg in the download folder.
        QCOMPARE(a.coverPath(), QStringLiteral("C:/Music/Album/folder.jpg"));
        QCOMPARE(a.coverTmpPath(), QStringLiteral("C:/Music/Album/original/folder.jpg"));
        a.outputFolder = QStringLiteral("D:/Music/Artist/Album/");  // trailing separator: no double
        QCOMPARE(a.coverPath(), QStringLiteral("D:/Music/Artist/Album/folder.jpg"));
        a.cover = QString();
        // Clearing the cover empties the temporary path as well.
        QCOMPARE(a.coverTmpPath(), QString());

        TrackModel t;
        t.downloadFolder = QStringLiteral("D:/Music/A/B/original");
        // A track's full paths are empty until a file name is set, and the output path also until
        // its folder is set.
        QCOMPARE(t.downloadFullPath(), QString());
        t.downloadFilename = QStringLiteral("3-Intro.flac");
        QCOMPARE(t.downloadFullPath(), QStringLiteral("D:/Music/A/B/original/3-Intro.flac"));
        QCOMPARE(t.outputFullPath(), QString());
        t.outputFolder = QStringLiteral("D:\\Music\\A\\B\\1\\");
        // The trailing backslash is converted and not doubled before the file name.
        QCOMPARE(t.outputFullPath(), QStringLiteral("D:/Music/A/B/1/3-Intro.flac"));
    }

    void cdTracks()
    {
        // The sample album holds track 101 on the first disc and 102 on the second; a disc with no
        // tracks gives an empty list.
        const auto a = vorna::test::sampleAlbum();
        QCOMPARE(a->getCdTracks(1).size(), 1);
        QCOMPARE(a->getCdTracks(1)[0]->trackId, QStringLiteral("101"));
        QCOMPARE(a->getCdTracks(2)[0]->trackId, QStringLiteral("102"));
        QVERIFY(a->getCdTracks(3).isEmpty());
        // Shared, not copied: the lists refer to the album's own tracks.
        QCOMPARE(a->getCdTracks(2)[0].get(), a->tracks[1].get());
    }

    void writesKeysInOrder()
    {
        const auto a = vorna::test::sampleAlbum();
        // retryCount is changed to show that it is not among the written keys.
        a->tracks[0]->retryCount = 2;
        const Json m = a->toMap();
        // The keys must appear exactly in this order, so toMap has to keep insertion order and any
        // new member changes these lists.
        QCOMPARE(keysOf(m), (QStringList{"id", "vornaId", "title", "originalTitle", "version", "artist", "cover",
                                         "type", "size", "trackCount", "cdCount", "releaseDate", "genre", "tracks",
                                         "goodies", "albumData", "format", "currentState", "outputFolder",
                                         "downloadFolder", "downloadDate", "samplingRate", "bitDepth", "baseFolder",
                                         "selectedFormat", "isExpanded", "isPreorder"}));
        // Unset optional fields are written as null rather than left out.
        QVERIFY(m["version"].is_null());
        QVERIFY(m["outputFolder"].is_null());
        // The state is written in its prefixed text form, and albumData as the wire record's own
        // JSON.
        QCOMPARE(m["currentState"], Json("ProductState.idle"));
        QCOMPARE(m["isExpanded"], Json(false));
        QCOMPARE(m["albumData"], a->albumData.toJson());
        QCOMPARE(keysOf(m["tracks"][0]),
                 (QStringList{"trackId", "trackTitle", "trackOriginalTitle", "trackNumber", "trackArtist",
                              "trackPerformer", "trackComposer", "trackGenre", "copyright", "trackDisc",
                              "trackVersion", "trackWork", "extension", "releaseDate", "trackData", "token", "size",
                              "selectedFormat", "downloadUrl", "downloadDate", "downloadFolder", "downloadFilename",
                              "currentState", "samplingRate", "bitDepth", "outputFolder", "isrc"}));
        QCOMPARE(keysOf(m["goodies"][0]), (QStringList{"id", "fileFormatId", "name", "description", "url",
                                                       "originalUrl", "size", "currentState"}));
        // The second sample track has no sampling rate, so it is written as null.
        QVERIFY(m["tracks"][1]["samplingRate"].is_null());
        // The written text is compact.
        QVERIFY(a->toJson().startsWith(QLatin1String("{\"id\":\"A11700000000000\",\"vornaId\":\"A1\",")));
    }

    void roundTrip()
    {
        const auto a = vorna::test::sampleAlbum();
        // Non-default values on the album, its first track and its goodie show that each one is
        // actually stored and read back.
        a->currentState = ProductState::inprogress;
        a->outputFolder = QStringLiteral("D:/Music/A/Symphonies/");
        a->downloadDate = 1700000000999LL;
        a->isExpanded = true;
        a->tracks[0]->currentState = ProductState::finished;
        a->tracks[0]->downloadFilename = QStringLiteral("1-Symphony No. 1I. Allegro (Live).flac");
        a->tracks[0]->retryCount = 2;
        a->goodies[0]->currentState = ProductState::error;
        const auto b = AlbumModel::fromJson(a->toJson());
        // The whole maps must match after a write and a read.
        QCOMPARE(b->toMap(), a->toMap());
        QCOMPARE(b->tracks[0]->currentState, ProductState::finished);
        // retryCount is not stored, so it reads back as 0 even though it was 2.
        QCOMPARE(b->tracks[0]->retryCount, 0);
        QCOMPARE(b->goodies[0]->currentState, ProductState::error);
        QCOMPARE(b->isPreorder, a->isPreorder);
        QVERIFY(b->tracks[1]->trackData == a->tracks[1]->trackData);

        // Tracks and goodies also round-trip on their own.
        QCOMPARE(TrackModel::fromJson(a->tracks[0]->toJson())->toMap(), a->tracks[0]->toMap());
        QCOMPARE(GoodieModel::fromJson(a->goodies[0]->toJson())->toMap(), a->goodies[0]->toMap());
    }

    void readingDefaults()
    {
        // Removes or nulls members to expose the defaults fromMap applies.
        Json m = vorna::test::sampleAlbum()->toMap();
        m.erase("vornaId");
        m.erase("goodies");
        m["isExpanded"] = nullptr;
        m.erase("isPreorder");
        m["tracks"][0].erase("trackNumber");
        m["tracks"][0].erase("trackOriginalTitle");
        m["tracks"][0]["trackDisc"] = nullptr;
        const auto a = AlbumModel::fromMap(m);
        // A missing vornaId falls back to the id; missing goodies give an empty list; a null or
        // missing flag reads as false.
        QCOMPARE(a->vornaId, a->id);
        QVERIFY(a->goodies.isEmpty());
        QCOMPARE(a->isExpanded, false);
        QCOMPARE(a->isPreorder, false);
        // A missing trackNumber reads as 0 and a missing original title as an empty text, but a
        // null trackDisc stays unset here, unlike create, which gives 1.
        QCOMPARE(a->tracks[0]->trackNumber, 0);
        QCOMPARE(a->tracks[0]->trackOriginalTitle, QString());
        QCOMPARE(a->tracks[0]->trackDisc, std::nullopt);

        // The state text is read back too, not fixed at idle.
        m["currentState"] = "ProductState.paused";
        QCOMPARE(AlbumModel::fromMap(m)->currentState, ProductState::paused);
    }

    // Each row is a stored album text with one member broken, plus the key the error message must
    // name.
    void readingIsStrict_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("key");
        const Json good = vorna::test::sampleAlbum()->toMap();
        // without removes a top-level member; with sets the value at a JSON pointer path, reaching
        // into tracks, goodies and albumData.
        auto without = [&](const char* key) {
            Json m = good;
            m.erase(key);
            return QString::fromStdString(m.dump());
        };
        auto with = [&](const char* pointer, Json v) {
            Json m = good;
            m[Json::json_pointer(pointer)] = std::move(v);
            return QString::fromStdString(m.dump());
        };
        QTest::newRow("album id missing") << without("id") << "id";
        QTest::newRow("album title null") << with("/title", nullptr) << "title";
        QTest::newRow("cdCount missing") << without("cdCount") << "cdCount";
        QTest::newRow("cdCount text") << with("/cdCount", "1") << "cdCount";
        QTest::newRow("tracks missing") << without("tracks") << "tracks";
        QTest::newRow("albumData missing") << without("albumData") << "albumData";
        // A fault inside the nested wire record is reported by the inner key, here genre.
        QTest::newRow("albumData broken") << with("/albumData/genre", nullptr) << "genre";
        QTest::newRow("currentState missing") << without("currentState") << "currentState";
        QTest::newRow("unknown state") << with("/currentState", "ProductState.unknown") << "currentState";
        QTest::newRow("trackCount text") << with("/trackCount", "2") << "trackCount";
        QTest::newRow("samplingRate fraction") << with("/samplingRate", 96000.5) << "samplingRate";
        QTest::newRow("isExpanded text") << with("/isExpanded", "true") << "isExpanded";
        QTest::newRow("goodies object") << with("/goodies", Json::object()) << "goodies";
        // A bad array element is named with its index, as tracks[1].
        QTest::newRow("track element text") << with("/tracks/1", "x") << "tracks[1]";
        QTest::newRow("trackId number") << with("/tracks/0/trackId", 101) << "trackId";
        QTest::newRow("track state unknown") << with("/tracks/1/currentState", "ProductState.done") << "currentState";
        QTest::newRow("trackData missing") << with("/tracks/0/trackData", nullptr) << "trackData";
        QTest::newRow("trackNumber text") << with("/tracks/0/trackNumber", "1") << "trackNumber";
        QTest::newRow("goodie id text") << with("/goodies/0/id", "11") << "id";
        QTest::newRow("goodie state missing") << with("/goodies/0/currentState", nullptr) << "currentState";
        // Text that is no object, or no JSON at all, must also throw ModelError, with "album" or
        // "JSON" in the message.
        QTest::newRow("not an object") << "[]" << "album";
        QTest::newRow("not JSON") << "{\"id\":" << "JSON";
    }
    void readingIsStrict()
    {
        QFETCH(QString, map);
        QFETCH(QString, key);
        // Any other exception type escapes and fails the test; the message must contain the key
        // and is printed when it does not.
        try {
            AlbumModel::fromJson(map);
            QFAIL("the stored album was accepted");
        } catch (const ModelError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(key), e.what());
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestProductModels)
#include "test_product_models.moc"
