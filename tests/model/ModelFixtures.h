/*
 * Builds small store replies as ordered JSON and turns them into models for the model tests.
 * genreJson is embedded in both the album and the track replies. documentJson wraps one purchase,
 * one album, two tracks and a single audio entry in a one-element array. sampleAlbum parses the
 * album and purchase replies and creates the album at the given time. It then appends two tracks
 * built against that album's artist, genre and release date, so the album must exist before its
 * tracks.
 */
#pragma once

#include "model/AlbumModel.h"
#include "wire/WireRecords.h"

#include <nlohmann/json.hpp>

// Small store replies and models shared by the model tests.
namespace vorna::test {

using Json = nlohmann::ordered_json;

inline Json genreJson()
{
    return Json{{"id", 7}, {"name", "Classical"}, {"slug", "classical"}, {"path", Json::array({1, 7})}};
}

inline Json albumJson()
{
    // The null version, the null thumbnail and the artist A listed twice give the parser nulls and
    // a duplicate name to handle.
    return Json{
        {"id", "A1"},
        {"upc", "0123456789012"},
        {"title", "Symphonies"},
        {"version", nullptr},
        {"released_at", 1262304000},  // 2010-01-01 UTC
        {"tracks_count", 2},
        {"vorna_id", 9007199254740993LL},  // not representable as a double
        {"image", Json{{"large", "https://img.example/l.jpg"}, {"small", "s"}, {"thumbnail", nullptr}}},
        {"artists", Json::array({Json{{"name", "A"}}, Json{{"name", "B"}}, Json{{"name", "A"}}})},
        {"genre", genreJson()},
        {"goodies", Json::array({Json{{"id", 11},
                                      {"file_format_id", 21},
                                      {"name", "Booklet"},
                                      {"description", "Digital booklet"},
                                      {"url", "https://cdn.example/booklet.pdf"},
                                      {"original_url", nullptr}}})},
    };
}

// The id and position parameters let one reply serve for several tracks; documentJson and
// sampleAlbum use 101 at position 1 and 102 at position 2.
inline Json trackJson(qint64 id = 101, qint64 position = 1)
{
    return Json{
        {"id", id},
        {"isrc", "FRZ000000001"},
        {"title", "I. Allegro"},
        {"version", "Live"},
        {"work", "Symphony No. 1"},
        {"track_disc", 1},
        {"track_position", position},
        {"album", Json{{"id", "A1"}, {"vorna_id", 5}}},
        {"composer", Json{{"name", "Composer"}}},
        {"performer", Json{{"name", "Performer"}}},
        {"copyright", "(P) 2010"},
        {"genre", genreJson()},
        {"uits", nullptr},
    };
}

inline Json purchaseJson()
{
    return Json{{"channel_count", 2}, {"type", "album"}, {"offer", "download"},
                {"sampling_rate", 96000}, {"bit_depth", 24}, {"id", "A1"}};
}

inline Json documentJson()
{
    // Only track 101 has an audio entry, so track 102 comes with no download address or token,
    // matching the second track in sampleAlbum.
    return Json::array({Json{
        {"purchase_token", "tok"},
        {"status", "ok"},
        {"purchase", Json::array({purchaseJson()})},
        {"metadata", Json{{"albums", Json::array({albumJson()})},
                          {"tracks", Json::array({trackJson(101, 1), trackJson(102, 2)})}}},
        {"audios", Json::array({Json{{"track_id", 101},
                                     {"purchase_offer", "o"},
                                     {"mime_type", "audio/flac"},
                                     {"url", "https://cdn.example/101.flac"},
                                     {"track_token", "tt101"}}})},
    }});
}

// An album with two tracks on two discs and one goodie, created at a fixed time.
inline AlbumPtr sampleAlbum(qint64 nowMs = 1700000000000LL)
{
    const auto album = wire::Album::fromJson(albumJson());
    const auto purchase = wire::Purchase::fromJson(purchaseJson());
    auto a = AlbumModel::create(album, 2, QStringLiteral("FLAC"), QStringLiteral("D:/Music"), album.goodies,
                                purchase, nowMs);
    auto t1 = wire::Track::fromJson(trackJson(101, 1));
    auto t2 = wire::Track::fromJson(trackJson(102, 2));
    // Every trackJson reply is on disc 1; moving the second track to disc 2 gives the album two
    // discs.
    t2.trackDisc = 2;
    a->tracks.append(TrackModel::create(t1, *a->artist, QStringLiteral("https://cdn.example/101.flac"),
                                        QStringLiteral("tt101"), QStringLiteral(".flac"), QStringLiteral("FLAC"),
                                        a->genre, a->releaseDate, purchase));
    // The second track gets no address, no token and no purchase, and an .mp3 extension under the
    // FLAC format, so the sample holds one track with download details and one without.
    a->tracks.append(TrackModel::create(t2, *a->artist, std::nullopt, std::nullopt, QStringLiteral(".mp3"),
                                        QStringLiteral("FLAC"), a->genre, a->releaseDate, std::nullopt));
    return a;
}

}  // namespace vorna::test
