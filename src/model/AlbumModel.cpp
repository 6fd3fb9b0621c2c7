/*
 * Turns an album from the wire layer into a download-queue entry, derives its display fields,
 * answers questions about its quality and its folders, and round-trips it through JSON. `create`
 * is the only place where values are derived from the wire data; `fromMap` restores stored fields
 * as they were and derives nothing. `toMap` and `fromMap` use the same key names, so a map written
 * by one can be read back by the other. The path helpers depend on `outputFolder` and
 * `downloadFolder`, which `create` leaves unset and which are set elsewhere before the paths mean
 * anything.
 */
#include "model/AlbumModel.h"

#include "wire/JsonFields.h"
#include "model/ModelJson.h"
#include "model/Naming.h"
#include "model/Quality.h"

#include <QDateTime>
#include <QStringList>

namespace vorna {

using Json = nlohmann::ordered_json;
using namespace vorna::json;

// Throws ModelError when the album has no id or no title. A given nowMs replaces the clock, so the
// id suffix and the preorder test can be made repeatable.
AlbumPtr AlbumModel::create(const wire::Album& album, int cdCount, const QString& format,
                            const QString& baseFolder, const QList<wire::Goodie>& goodies,
                            const std::optional<wire::Purchase>& purchase,
                            std::optional<qint64> nowMs)
{
    if (!album.id)
        throw ModelError("album: \"id\" missing");
    if (!album.title)
        throw ModelError("album " + album.id->toStdString() + ": \"title\" missing");

    // One timestamp serves both the id suffix and the preorder comparison, so the two always
    // agree.
    const qint64 now = nowMs ? *nowMs : QDateTime::currentMSecsSinceEpoch();
    auto a = std::make_shared<AlbumModel>();
    a->albumData = album;
    a->cdCount = cdCount;
    a->selectedFormat = format;
    a->format = format;
    a->baseFolder = baseFolder;
    // Suffixing the creation time keeps two imports of the same album apart in the queue.
    a->id = *album.id + QString::number(now);
    // Keeps the bare catalog id, which the time suffix on `id` would otherwise hide.
    a->vornaId = *album.id;
    a->version = album.version;
    // For example, title "Blue" with version "Live" becomes "Blue (Live)". Without a version, the
    // title stays as it is.
    a->title = *album.title + (album.version ? QStringLiteral(" (") + *album.version + QLatin1Char(')') : QString());
    a->originalTitle = album.title;

    // Artist names are joined in order of first appearance, and repeats are dropped. For example,
    // A, B, A gives "A, B". An artist without a name counts as the text "null", and that text is
    // deduplicated too.
    QStringList names;
    for (const auto& artist : album.artists) {
        const QString name = artist.name.value_or(QStringLiteral("null"));
        if (!names.contains(name))
            names.append(name);
    }
    a->artist = names.join(QStringLiteral(", "));

    a->cover = album.image.large;
    a->type = QStringLiteral("TRACK");
    a->trackCount = album.tracksCount;
    a->size = QStringLiteral("-");
    a->genre = album.genre.name;
    a->currentState = ProductState::idle;
    a->isExpanded = false;

    // With no release time, the album is treated as a preorder and gets an empty release date.
    if (!album.releasedAt) {
        a->isPreorder = true;
        a->releaseDate = QString();
    } else {
        // releasedAt is in seconds. The year is taken from the local-time date of that moment, and
        // the album is a preorder only when release is strictly later than now.
        const qint64 releaseMs = *album.releasedAt * 1000;
        a->isPreorder = releaseMs > now;
        a->releaseDate = QString::number(QDateTime::fromMSecsSinceEpoch(releaseMs).date().year());
    }

    for (const auto& goodie : goodies)
        a->goodies.append(GoodieModel::fromGoodie(goodie));

    if (purchase) {
        a->bitDepth = purchase->bitDepth;
        a->samplingRate = purchase->samplingRate;
    }
    return a;
}

QString AlbumModel::quality() const
{
    return detail::qualityText(bitDepth, samplingRate, QStringLiteral("-Bit - "), QStringLiteral(" kHz"));
}

bool AlbumModel::isHiRes() const
{
    // Hi-res means more than 16 bits or more than 44100 Hz. For example, 16-bit at 48000 Hz
    // counts, but 16-bit at 44100 Hz does not. A missing value counts as not exceeding its limit.
    return (bitDepth && *bitDepth > 16) || (samplingRate && *samplingRate > 44100);
}

namespace {

// Both an absent value and an empty string count as unfilled.
bool filled(const std::optional<QString>& v)
{
    return v && !v->isEmpty();
}

}  // namespace

// Returns an empty string unless both an output folder and a cover address are set. The
// download-folder variant below follows the same rule.
QString AlbumModel::coverPath() const
{
    if (!filled(outputFolder) || !filled(cover))
        return {};
    return naming::joinPath(*outputFolder, QStringLiteral("folder.jpg"));
}

QString AlbumModel::coverTmpPath() const
{
    if (!filled(downloadFolder) || !filled(cover))
        return {};
    return naming::joinPath(*downloadFolder, QStringLiteral("folder.jpg"));
}

// Unlike the cover paths, this one needs only the output folder, not a cover.
QString AlbumModel::goodiesFolder() const
{
    if (!filled(outputFolder))
        return {};
    return naming::joinPath(*outputFolder, QStringLiteral("goodies"));
}

// Tracks without a disc number are never returned, and matching tracks keep their order in
// `tracks`.
QList<TrackPtr> AlbumModel::getCdTracks(int disc) const
{
    QList<TrackPtr> out;
    for (const auto& t : tracks) {
        if (t->trackDisc && *t->trackDisc == disc)
            out.append(t);
    }
    return out;
}

// ordered_json keeps insertion order, so the serialized keys appear in exactly this sequence. The
// state is written as text, not as a number.
Json AlbumModel::toMap() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["vornaId"] = toStd(vornaId);
    j["title"] = toStd(title);
    j["originalTitle"] = textOrNull(originalTitle);
    j["version"] = textOrNull(version);
    j["artist"] = textOrNull(artist);
    j["cover"] = textOrNull(cover);
    j["type"] = textOrNull(type);
    j["size"] = textOrNull(size);
    j["trackCount"] = intOrNull(trackCount);
    j["cdCount"] = cdCount;
    j["releaseDate"] = textOrNull(releaseDate);
    j["genre"] = textOrNull(genre);
    Json ts = Json::array();
    for (const auto& t : tracks)
        ts.push_back(t->toMap());
    j["tracks"] = ts;
    Json gs = Json::array();
    for (const auto& g : goodies)
        gs.push_back(g->toMap());
    j["goodies"] = gs;
    j["albumData"] = albumData.toJson();
    j["format"] = textOrNull(format);
    j["currentState"] = toStd(productStateText(currentState));
    j["outputFolder"] = textOrNull(outputFolder);
    j["downloadFolder"] = textOrNull(downloadFolder);
    j["downloadDate"] = intOrNull(downloadDate);
    j["samplingRate"] = intOrNull(samplingRate);
    j["bitDepth"] = intOrNull(bitDepth);
    j["baseFolder"] = textOrNull(baseFolder);
    j["selectedFormat"] = textOrNull(selectedFormat);
    j["isExpanded"] = isExpanded;
    j["isPreorder"] = isPreorder;
    return j;
}

// id, title, cdCount and tracks are required, and a missing or mistyped one throws ModelError.
// vornaId falls back to id when absent, and both booleans default to false.
AlbumPtr AlbumModel::fromMap(const Json& map)
{
    if (!map.is_object())
        throw ModelError(std::string("album: expected an object, got ") + map.type_name());
    auto a = std::make_shared<AlbumModel>();
    a->id = reqText<ModelError>(map, "id");
    a->vornaId = optText<ModelError>(map, "vornaId").value_or(a->id);
    a->title = reqText<ModelError>(map, "title");
    a->originalTitle = optText<ModelError>(map, "originalTitle");
    a->version = optText<ModelError>(map, "version");
    a->artist = optText<ModelError>(map, "artist");
    a->cover = optText<ModelError>(map, "cover");
    a->type = optText<ModelError>(map, "type");
    a->size = optText<ModelError>(map, "size");
    a->trackCount = optInt<ModelError>(map, "trackCount");
    // The integer is read first and then narrowed to int, with the key name passed along for the
    // error message.
    a->cdCount = model_json::toInt(reqInt<ModelError>(map, "cdCount"), "cdCount");
    a->releaseDate = optText<ModelError>(map, "releaseDate");
    a->genre = optText<ModelError>(map, "genre");
    a->tracks = readList<ModelError, TrackPtr>(reqArray<ModelError>(map, "tracks"), "tracks",
                                               [](const Json& e) { return TrackModel::fromMap(e); });
    // An absent "goodies" key leaves the list empty. A present key must hold an array.
    if (present(map, "goodies")) {
        a->goodies = readList<ModelError, GoodiePtr>(reqArray<ModelError>(map, "goodies"), "goodies",
                                                     [](const Json& e) { return GoodieModel::fromMap(e); });
    }
    a->albumData = model_json::readWire<wire::Album>(map, "albumData");
    a->format = optText<ModelError>(map, "format");
    a->currentState = model_json::readState(map);
    a->outputFolder = optText<ModelError>(map, "outputFolder");
    a->downloadFolder = optText<ModelError>(map, "downloadFolder");
    a->downloadDate = optInt<ModelError>(map, "downloadDate");
    a->samplingRate = optInt<ModelError>(map, "samplingRate");
    a->bitDepth = optInt<ModelError>(map, "bitDepth");
    a->baseFolder = optText<ModelError>(map, "baseFolder");
    a->selectedFormat = optText<ModelError>(map, "selectedFormat");
    a->isExpanded = optBool<ModelError>(map, "isExpanded").value_or(false);
    a->isPreorder = optBool<ModelError>(map, "isPreorder").value_or(false);
    return a;
}

QString AlbumModel::toJson() const
{
    return QString::fromStdString(toMap().dump());
}

AlbumPtr AlbumModel::fromJson(const QString& json)
{
    return fromMap(model_json::parse(json));
}

}  // namespace vorna
