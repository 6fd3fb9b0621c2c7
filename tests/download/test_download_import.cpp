// Purchase tokens turned into albums of the awaiting list, against canned store replies.

#include "DownloadFixture.h"

#include "model/Settings.h"

#include <QtTest>

#include <nlohmann/json.hpp>

using namespace vorna;
using vorna::test::DownloadEnv;
using vorna::test::HttpResponse;
using Json = nlohmann::ordered_json;

namespace {

// Builds store replies as JSON arrays of tokens, serves them from the fixture's local server at
// the downloader info path, and checks what the download service makes of them. Each token holds
// purchases, album and track metadata, and audio entries, which the service pairs into albums.
// updateOrderProducts fetches one token and, on success, appends the albums it yields to the
// awaiting list. getPurchasedFiles returns the albums directly. The failure table checks that a
// bad reply leaves the awaiting list as it was, logs a severe line, shows the downloading dialog
// and emits importFailed, while a reply that pairs nothing emits importFinished with a count of
// zero.
Json albumJson(const std::string& id, const std::string& title)
{
    // The artist list repeats "A", so albumsFromAReply can check that the repeat is dropped: "A,
    // B" for the album and "A,B" for its tracks.
    return Json{{"id", id},
                {"title", title},
                {"released_at", 1500000000},
                {"tracks_count", 12},
                {"image", Json{{"large", "https://img.example/" + id + ".jpg"}}},
                {"artists", Json::array({Json{{"name", "A"}}, Json{{"name", "B"}}, Json{{"name", "A"}}})},
                {"genre", Json{{"name", "Jazz"}, {"path", Json::array()}}},
                {"goodies", Json::array()}};
}

Json trackJson(int id, const std::string& albumId, int disc, int position)
{
    return Json{{"id", id},
                {"title", "T" + std::to_string(id)},
                {"track_disc", disc},
                {"track_position", position},
                {"album", Json{{"id", albumId}}},
                {"composer", Json::object()},
                {"performer", Json::object()}};
}

// The mime type is a Json rather than a string, so extensionByMimeType can pass JSON null for a
// type that is present but empty.
Json audioJson(int trackId, const Json& mime = "audio/flac")
{
    return Json{{"track_id", trackId},
                {"mime_type", mime},
                {"url", "https://files.example/" + std::to_string(trackId)},
                {"track_token", "tt" + std::to_string(trackId)}};
}

// Bit depth and sampling rate here become the album's quality text, e.g. 24 and 96000 give "24-Bit
// - 96 kHz".
Json purchaseJson(const std::string& id, int bits, int rate)
{
    return Json{{"bit_depth", bits}, {"sampling_rate", rate}, {"id", id}};
}

// One token: purchases, then metadata with albums and tracks, then the audio entries that tie
// track ids to file URLs and track tokens.
Json tokenJson(Json purchases, Json albums, Json tracks, Json audios)
{
    return Json{{"purchase", std::move(purchases)},
                {"metadata", Json{{"albums", std::move(albums)}, {"tracks", std::move(tracks)}}},
                {"audios", std::move(audios)}};
}

// The serialized array is the body of the canned HTTP reply.
QByteArray reply(const Json& tokens)
{
    return QByteArray::fromStdString(tokens.dump());
}

// One album "A" with tracks 1 and 2, both with audio.
Json plainReply()
{
    return Json::array({tokenJson(Json::array({purchaseJson("A", 24, 96000)}), Json::array({albumJson("A", "Album")}),
                                  Json::array({trackJson(1, "A", 1, 1), trackJson(2, "A", 1, 2)}),
                                  Json::array({audioJson(1), audioJson(2)}))});
}

}  // namespace

class TestDownloadImport : public QObject {
    Q_OBJECT
private slots:
    // Columns: the reply body and status, whether the server closes the connection without
    // answering, the text expected after "SEVERE DownloadService - " (empty means no log is
    // checked), and whether the failure dialog and importFailed are expected.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("dialog");

        // Album and audio but no track.
        const Json noTracks = Json::array({tokenJson(Json::array(), Json::array({albumJson("A", "Album")}),
                                                     Json::array(), Json::array({audioJson(1)}))});
        // Track and audio but no album.
        const Json noAlbums = Json::array({tokenJson(Json::array(), Json::array(), Json::array({trackJson(1, "A", 1, 1)}),
                                                     Json::array({audioJson(1)}))});
        // The track names album "Z", which the reply does not contain.
        const Json orphan = Json::array({tokenJson(Json::array(), Json::array({albumJson("A", "Album")}),
                                                   Json::array({trackJson(1, "Z", 1, 1)}), Json::array({audioJson(1)}))});
        // The only audio entry is for track 9 while the only track is 1, so no track gets a file.
        const Json unmatched = Json::array({tokenJson(Json::array(), Json::array({albumJson("A", "Album")}),
                                                      Json::array({trackJson(1, "A", 1, 1)}), Json::array({audioJson(9)}))});
        // The second token fails: nothing of the first is kept either.
        Json secondBad = plainReply();
        // A good token followed by a bad one; the row expects the awaiting list unchanged, so the
        // whole reply is accepted or none of it is.
        secondBad.push_back(noTracks[0]);

        // A 202 fails even though its body is a valid empty array, and it has its own log text.
        QTest::newRow("status 202") << QByteArray("[]") << 202 << false << "Get purchases data error" << true;
        QTest::newRow("status 500") << QByteArray("{}") << 500 << false << "Purchase import failed" << true;
        QTest::newRow("connection dropped") << QByteArray() << 200 << true << "Purchase import failed" << true;
        QTest::newRow("not an array") << QByteArray("{}") << 200 << false << "Purchase import failed" << true;
        QTest::newRow("no track") << reply(noTracks) << 200 << false << "No track detected in token" << true;
        QTest::newRow("no album") << reply(noAlbums) << 200 << false << "No audio detected in token" << true;
        QTest::newRow("second token bad") << reply(secondBad) << 200 << false << "No track detected in token" << true;
        QTest::newRow("album missing") << reply(orphan) << 200 << false << "Purchase import failed" << true;
        // Both rows pass without a log or dialog and finish with zero albums added.
        QTest::newRow("nothing matched") << reply(unmatched) << 200 << false << QString() << false;
        QTest::newRow("empty reply") << QByteArray("[]") << 200 << false << QString() << false;
    }

    void failures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, logged);
        QFETCH(bool, dialog);

        DownloadEnv env(QStringLiteral("failures"));
        HttpResponse r = HttpResponse::json(body, status);
        r.closeWithoutAnswer = drop;
        env.server.serve("/v4/downloader/info", r);
        // An album already waiting, so each row can show that a failure neither removes nor adds
        // anything.
        AlbumPtr before = env.makeAlbum(QStringLiteral("OLD"), QStringLiteral("Old"), 1);
        env.service->queue()->append(DownloadQueue::List::awaiting, {before});
        QSignalSpy finished(env.service, &DownloadServiceImpl::importFinished);
        QSignalSpy failed(env.service, &DownloadServiceImpl::importFailed);

        // waitFor runs the coroutine to its end before the checks.
        QCoro::waitFor(env.service->updateOrderProducts(QStringLiteral("tok")));

        QCOMPARE(env.service->awaitingList(), QList<AlbumPtr>{before});
        // The dialog stub records the name of each dialog shown; "downloading" is the one a failed
        // import opens.
        QCOMPARE(env.dialogs->calls, dialog ? QStringList{"downloading"} : QStringList{});
        if (!logged.isEmpty())
            QVERIFY2(env.logs.contains(QStringLiteral("SEVERE DownloadService - ") + logged),
                     qPrintable(env.logs.lines().join('\n')));
        QVERIFY(!env.service->isLoading());
        // A failure is told apart from a reply that matched nothing: only the latter is an
        // import that ended, with nothing added.
        QCOMPARE(failed.count(), dialog ? 1 : 0);
        QCOMPARE(finished.count(), dialog ? 0 : 1);
        if (!dialog)
            QCOMPARE(finished.at(0).at(0).toInt(), 0);
    }

    void albumsFromAReply()
    {
        DownloadEnv env(QStringLiteral("albums"));
        Json tracks = Json::array();
        Json audios = Json::array();
        // 12 tracks on 2 discs; the audio entries come in reverse and one of them names no track.
        for (int i = 1; i <= 12; ++i)
            tracks.push_back(trackJson(i, "A", i <= 6 ? 1 : 2, (i - 1) % 6 + 1));
        for (int i = 12; i >= 1; --i)
            audios.push_back(audioJson(i));
        // Audio for a track id that no track has; it adds nothing.
        audios.push_back(audioJson(99));
        // Two purchases, X and Y, neither with the id of album A; album B has metadata but no
        // tracks.
        const Json doc = Json::array({tokenJson(Json::array({purchaseJson("X", 24, 96000), purchaseJson("Y", 16, 44100)}),
                                                Json::array({albumJson("A", "Album"), albumJson("B", "Unbought")}),
                                                tracks, audios)});
        env.server.serve("/v4/downloader/info", HttpResponse::json(reply(doc)));
        // The default format is copied into each imported album's format.
        env.settings->defaultAudioFormat = QStringLiteral("MP3");
        // isLoading must go on and then off, so at least two changes are expected.
        QSignalSpy loading(env.service, &DownloadService::isLoadingChanged);

        QCoro::waitFor(env.service->updateOrderProducts(QStringLiteral("abc")));

        // The token is sent as the query parameter token[]=abc.
        QCOMPARE(env.server.requests().at(0).target, QByteArray("/v4/downloader/info?token[]=abc"));
        QCOMPARE(env.service->awaitingList().size(), 1);  // "B" got no track
        const AlbumPtr a = env.service->awaitingList().at(0);
        QCOMPARE(a->vornaId, QStringLiteral("A"));
        // cdCount comes from track_disc: tracks 1–6 are on disc 1 and 7–12 on disc 2, e.g. i = 7
        // gives disc 2 and position (7-1)%6+1 = 1.
        QCOMPARE(a->cdCount, 2);
        QCOMPARE(a->tracks.size(), 12);
        // The tracks array runs from 1 up while the audio entries run from 12 down, so tracks
        // follow the audio entries' order.
        QCOMPARE(a->tracks.first()->trackId, QStringLiteral("12"));  // reply order, not sorted
        QCOMPARE(a->tracks.first()->trackArtist.value_or(QString()), QStringLiteral("A,B"));
        QCOMPARE(a->artist.value_or(QString()), QStringLiteral("A, B"));
        // No purchase names the album: the first purchase gives the quality.
        QCOMPARE(a->quality(), QStringLiteral("24-Bit - 96 kHz"));
        QCOMPARE(a->tracks.first()->quality(), QStringLiteral("24Bit - 96kHz"));
        QCOMPARE(a->format.value_or(QString()), QStringLiteral("MP3"));
        QCOMPARE(a->baseFolder.value_or(QString()), env.base);
        // A track's token is the track_token of its audio entry, "tt" plus the track id.
        QCOMPARE(a->tracks.first()->token.value_or(QString()), QStringLiteral("tt12"));
        QCOMPARE(env.service->awaitingCount(), 1);
        QVERIFY(!env.service->isLoading());
        QVERIFY(loading.count() >= 2);
        QVERIFY(env.dialogs->calls.isEmpty());
    }

    void extensionByMimeType_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("extension");
        // Only the exact lower-case types are mapped; capitals, unknown types and a missing type
        // all fall back to .flac.
        QTest::newRow("flac") << "audio/flac" << ".flac";
        QTest::newRow("mp3") << "audio/mp3" << ".mp3";
        QTest::newRow("wav") << "audio/wav" << ".wav";
        QTest::newRow("alac") << "audio/alac" << ".m4a";
        QTest::newRow("capitals fall back") << "audio/FLAC" << ".flac";
        QTest::newRow("unknown") << "audio/ogg" << ".flac";
        QTest::newRow("missing") << QString() << ".flac";
    }

    void extensionByMimeType()
    {
        QFETCH(QString, mime);
        QFETCH(QString, extension);
        DownloadEnv env(QStringLiteral("mime"));
        // A null QString becomes JSON null, so mime_type is present with no value.
        const Json type = mime.isNull() ? Json(nullptr) : Json(mime.toStdString());
        const Json doc = Json::array({tokenJson(Json::array(), Json::array({albumJson("A", "Album")}),
                                                Json::array({trackJson(1, "A", 1, 1)}),
                                                Json::array({audioJson(1, type)}))});
        env.server.serve("/v4/downloader/info", HttpResponse::json(reply(doc)));
        // getPurchasedFiles takes a list of tokens and returns an optional list of albums, empty
        // on failure.
        const auto albums = QCoro::waitFor(env.service->getPurchasedFiles({QStringLiteral("t")}));
        QVERIFY(albums.has_value());
        QCOMPARE(albums->size(), 1);
        QCOMPARE(albums->at(0)->tracks.at(0)->extension.value_or(QString()), extension);
        // No purchase at all: no quality.
        QVERIFY(!albums->at(0)->bitDepth.has_value());
    }

    void sameTokenTwiceListsAlbumsTwice()
    {
        DownloadEnv env(QStringLiteral("twice"));
        env.server.serve("/v4/downloader/info", HttpResponse::json(reply(plainReply())));
        QCoro::waitFor(env.service->updateOrderProducts(QStringLiteral("tok")));
        QTest::qWait(5);  // album ids carry the creation time in milliseconds
        QCoro::waitFor(env.service->updateOrderProducts(QStringLiteral("tok")));
        // There is no merging by vornaId: the second import adds a second album beside the first.
        QCOMPARE(env.service->awaitingList().size(), 2);
        QCOMPARE(env.service->awaitingList().at(0)->vornaId, env.service->awaitingList().at(1)->vornaId);
        QCOMPARE(env.service->awaitingCount(), 2);
        QCOMPARE(env.service->awaitingList().at(0)->quality(), QStringLiteral("24-Bit - 96 kHz"));
    }
};

QTEST_GUILESS_MAIN(TestDownloadImport)
#include "test_download_import.moc"
