/*
 * Converts the store's purchase-info reply between nlohmann ordered JSON and the plain records
 * declared in the header, in both directions. Each fromJson first checks that it was given an
 * object. It then reads its keys through the JsonFields helpers with WireError as the error type,
 * and goes down into nested records through readNested and readArray. readPurchaseDocument reads a
 * whole reply. Each toJson builds an ordered object by assigning keys one by one, so the written
 * key order is the order of assignment.
 */
#include "wire/WireRecords.h"

#include "wire/JsonFields.h"

namespace vorna::wire {

using Json = nlohmann::ordered_json;
using namespace vorna::json;

namespace {

// Every fromJson runs this check first, so a non-object fails before any key is looked up. The
// message names the record and the JSON type: an array where a purchase belongs gives "purchase:
// expected an object, got array".
void expectObject(const Json& json, const char* record)
{
    if (!json.is_object())
        throw WireError(std::string(record) + ": expected an object, got " + json.type_name());
}

template <typename T>
QList<T> readArray(const Json& obj, const std::string& key)
{
    // The array under key is required. Its elements are read through T::fromJson in document
    // order, and key is passed along with them.
    return readList<WireError, T>(reqArray<WireError>(obj, key), key,
                                  [](const Json& e) { return T::fromJson(e); });
}

template <typename T>
T readNested(const Json& obj, const std::string& key)
{
    // The nested value is fetched as a required object before T::fromJson runs. The inner read
    // then runs inside nested under the same key.
    const Json& v = reqObject<WireError>(obj, key);
    return nested<WireError>(key, [&] { return T::fromJson(v); });
}

template <typename T>
Json writeArray(const QList<T>& list)
{
    // Starting from Json::array() matters for empty lists. A default Json is null and only becomes
    // an array on its first push_back, so an empty list would otherwise be written as null instead
    // of [].
    Json out = Json::array();
    for (const auto& e : list)
        out.push_back(e.toJson());
    return out;
}

}  // namespace

Purchase Purchase::fromJson(const Json& json)
{
    expectObject(json, "purchase");
    Purchase p;
    p.channelCount = optInt<WireError>(json, "channel_count");
    p.type = optText<WireError>(json, "type");
    p.offer = optText<WireError>(json, "offer");
    p.samplingRate = optInt<WireError>(json, "sampling_rate");
    p.bitDepth = optInt<WireError>(json, "bit_depth");
    // The store is not consistent about the type of this key; whatever it sends is kept as text.
    const Json* id = present(json, "id");
    // There are three cases. An absent key gives the text "null". A string is kept as its content.
    // Anything else is kept as its JSON text, so 42 becomes "42", and an explicit null also
    // becomes "null", the same as an absent key.
    if (!id)
        p.id = QStringLiteral("null");
    else if (id->is_string())
        p.id = toQString(*id);
    else
        p.id = QString::fromStdString(id->dump());
    return p;
}

Json Purchase::toJson() const
{
    // ordered_json keeps keys in insertion order, so these assignments fix the key order of the
    // written store file. Reordering them changes the file.
    Json j = Json::object();
    j["channel_count"] = intOrNull(channelCount);
    j["type"] = textOrNull(type);
    j["offer"] = textOrNull(offer);
    j["sampling_rate"] = intOrNull(samplingRate);
    j["bit_depth"] = intOrNull(bitDepth);
    // id is always written as a JSON string, so an id read as the number 42 is written back as
    // "42". A later read then keeps it as the same text.
    j["id"] = toStd(id);
    return j;
}

Composer Composer::fromJson(const Json& json)
{
    expectObject(json, "composer");
    return Composer{optText<WireError>(json, "name")};
}

Json Composer::toJson() const
{
    Json j = Json::object();
    j["name"] = textOrNull(name);
    return j;
}

Image Image::fromJson(const Json& json)
{
    expectObject(json, "image");
    Image i;
    i.large = optText<WireError>(json, "large");
    i.small = optText<WireError>(json, "small");
    i.thumbnail = optText<WireError>(json, "thumbnail");
    return i;
}

Json Image::toJson() const
{
    Json j = Json::object();
    j["large"] = textOrNull(large);
    j["small"] = textOrNull(small);
    j["thumbnail"] = textOrNull(thumbnail);
    return j;
}

Genre Genre::fromJson(const Json& json)
{
    expectObject(json, "genre");
    Genre g;
    g.id = optInt<WireError>(json, "id");
    g.name = optText<WireError>(json, "name");
    g.slug = optText<WireError>(json, "slug");
    // path is required and must be an array. Each element is read as an integer.
    g.path = readList<WireError, qint64>(reqArray<WireError>(json, "path"), "path", [](const Json& e) {
        return asInteger<WireError>(e, "element");
    });
    return g;
}

Json Genre::toJson() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["name"] = textOrNull(name);
    j["slug"] = textOrNull(slug);
    // An empty path is written as [] rather than null, for the same reason as in writeArray.
    Json p = Json::array();
    for (qint64 v : path)
        p.push_back(v);
    j["path"] = p;
    return j;
}

Goodie Goodie::fromJson(const Json& json)
{
    expectObject(json, "goodie");
    Goodie g;
    g.id = optInt<WireError>(json, "id");
    g.fileFormatId = optInt<WireError>(json, "file_format_id");
    g.name = optText<WireError>(json, "name");
    g.description = optText<WireError>(json, "description");
    g.url = optText<WireError>(json, "url");
    g.originalUrl = optText<WireError>(json, "original_url");
    return g;
}

Json Goodie::toJson() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["file_format_id"] = intOrNull(fileFormatId);
    j["name"] = textOrNull(name);
    j["description"] = textOrNull(description);
    j["url"] = textOrNull(url);
    j["original_url"] = textOrNull(originalUrl);
    return j;
}

Album Album::fromJson(const Json& json)
{
    expectObject(json, "album");
    Album a;
    a.id = optText<WireError>(json, "id");
    a.upc = optText<WireError>(json, "upc");
    a.title = optText<WireError>(json, "title");
    a.version = optText<WireError>(json, "version");
    a.releasedAt = optInt<WireError>(json, "released_at");
    a.tracksCount = optInt<WireError>(json, "tracks_count");
    a.vornaId = optInt<WireError>(json, "vorna_id");
    // An album's image and genre are required objects, and artists and goodies are required
    // arrays. This differs from Track, whose genre may be absent.
    a.image = readNested<Image>(json, "image");
    a.artists = readArray<Composer>(json, "artists");
    a.genre = readNested<Genre>(json, "genre");
    a.goodies = readArray<Goodie>(json, "goodies");
    return a;
}

Json Album::toJson() const
{
    Json j = Json::object();
    j["id"] = textOrNull(id);
    j["upc"] = textOrNull(upc);
    j["title"] = textOrNull(title);
    j["version"] = textOrNull(version);
    j["released_at"] = intOrNull(releasedAt);
    j["tracks_count"] = intOrNull(tracksCount);
    j["vorna_id"] = intOrNull(vornaId);
    j["image"] = image.toJson();
    j["artists"] = writeArray(artists);
    j["genre"] = genre.toJson();
    j["goodies"] = writeArray(goodies);
    return j;
}

TrackAlbum TrackAlbum::fromJson(const Json& json)
{
    expectObject(json, "album");
    TrackAlbum a;
    // This is the short album form inside a track: only id and vorna_id are read from it.
    a.id = optText<WireError>(json, "id");
    a.vornaId = optInt<WireError>(json, "vorna_id");
    return a;
}

Json TrackAlbum::toJson() const
{
    Json j = Json::object();
    j["id"] = textOrNull(id);
    j["vorna_id"] = intOrNull(vornaId);
    return j;
}

Track Track::fromJson(const Json& json)
{
    expectObject(json, "track");
    Track t;
    t.id = optInt<WireError>(json, "id");
    t.isrc = optText<WireError>(json, "isrc");
    t.title = optText<WireError>(json, "title");
    t.version = optText<WireError>(json, "version");
    t.work = optText<WireError>(json, "work");
    t.trackDisc = optInt<WireError>(json, "track_disc");
    t.trackPosition = optInt<WireError>(json, "track_position");
    t.album = readNested<TrackAlbum>(json, "album");
    t.composer = readNested<Composer>(json, "composer");
    t.performer = readNested<Composer>(json, "performer");
    t.copyright = optText<WireError>(json, "copyright");
    // Only an absent key means "no genre"; a null genre is a broken reply.
    if (auto it = json.find("genre"); it != json.end()) {
        // The type is checked here, under the key genre, before Genre::fromJson is called.
        if (!it->is_object())
            fail<WireError>("genre", std::string("expected an object, got ") + it->type_name());
        t.genre = nested<WireError>("genre", [&] { return Genre::fromJson(*it); });
    }
    t.uits = optText<WireError>(json, "uits");
    return t;
}

Json Track::toJson() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["isrc"] = textOrNull(isrc);
    j["title"] = textOrNull(title);
    j["version"] = textOrNull(version);
    j["work"] = textOrNull(work);
    j["track_disc"] = intOrNull(trackDisc);
    j["track_position"] = intOrNull(trackPosition);
    j["album"] = album.toJson();
    j["composer"] = composer.toJson();
    j["performer"] = performer.toJson();
    j["copyright"] = textOrNull(copyright);
    // The key is left out when genre is empty. A track read without one is therefore written back
    // without one, and reads back equal.
    if (genre)
        j["genre"] = genre->toJson();
    j["uits"] = textOrNull(uits);
    return j;
}

Audio Audio::fromJson(const Json& json)
{
    expectObject(json, "audio");
    Audio a;
    a.trackId = optInt<WireError>(json, "track_id");
    a.purchaseOffer = optText<WireError>(json, "purchase_offer");
    a.mimeType = optText<WireError>(json, "mime_type");
    a.url = optText<WireError>(json, "url");
    a.trackToken = optText<WireError>(json, "track_token");
    return a;
}

Json Audio::toJson() const
{
    Json j = Json::object();
    j["track_id"] = intOrNull(trackId);
    j["purchase_offer"] = textOrNull(purchaseOffer);
    j["mime_type"] = textOrNull(mimeType);
    j["url"] = textOrNull(url);
    j["track_token"] = textOrNull(trackToken);
    return j;
}

Metadata Metadata::fromJson(const Json& json)
{
    expectObject(json, "metadata");
    Metadata m;
    m.albums = readArray<Album>(json, "albums");
    m.tracks = readArray<Track>(json, "tracks");
    return m;
}

Json Metadata::toJson() const
{
    Json j = Json::object();
    j["albums"] = writeArray(albums);
    j["tracks"] = writeArray(tracks);
    return j;
}

Token Token::fromJson(const Json& json)
{
    expectObject(json, "token");
    Token t;
    t.purchaseToken = optText<WireError>(json, "purchase_token");
    t.status = optText<WireError>(json, "status");
    t.purchase = readArray<Purchase>(json, "purchase");
    t.metadata = readNested<Metadata>(json, "metadata");
    t.audios = readArray<Audio>(json, "audios");
    return t;
}

Json Token::toJson() const
{
    Json j = Json::object();
    j["purchase_token"] = textOrNull(purchaseToken);
    j["status"] = textOrNull(status);
    j["purchase"] = writeArray(purchase);
    j["metadata"] = metadata.toJson();
    j["audios"] = writeArray(audios);
    return j;
}

QList<Token> readPurchaseDocument(const Json& document)
{
    // The top level must be an array. Its elements are read as Tokens in document order, and the
    // read is all or nothing, so no partial list is returned.
    if (!document.is_array())
        throw WireError(std::string("purchase info: expected an array, got ") + document.type_name());
    return readList<WireError, Token>(document, "tokens", [](const Json& e) { return Token::fromJson(e); });
}

}  // namespace vorna::wire
