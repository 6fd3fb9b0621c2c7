/*
 * Builds TrackModel records from a wire track record and converts them to and from the ordered
 * JSON map stored with an album. create takes the wire record plus the values the caller supplies:
 * album artists, download URL, token, format, genre, date and purchase. toMap and fromMap are the
 * storage pair, and toJson and fromJson wrap them as text. quality and the two path methods derive
 * values from fields that may be set after creation. retryCount is zeroed by both create and
 * fromMap, and toMap never writes it.
 */
#include "model/TrackModel.h"

#include "wire/JsonFields.h"
#include "model/ModelJson.h"
#include "model/Naming.h"
#include "model/Quality.h"

#include <QLocale>

namespace vorna {

using Json = nlohmann::ordered_json;
using namespace vorna::json;

namespace detail {

// Takes the rate in Hz and prints it in kHz. For example 24 and 96000 give "24Bit - 96kHz", and 16
// and 44100 give "16Bit - 44.1kHz". With both values missing the result is "-Bit -  - kHz".
QString qualityText(std::optional<qint64> bitDepth, std::optional<qint64> samplingRate,
                    const QString& bitUnit, const QString& rateUnit)
{
    QString text = bitDepth ? QString::number(*bitDepth) : QStringLiteral("-");
    text += bitUnit;
    // Shortest form already drops a fractional ".0" (96, not 96.0). Deleting every ".0" from the
    // text instead would turn 22.05 kHz into "225 kHz".
    text += samplingRate ? QString::number(double(*samplingRate) / 1000.0, 'f', QLocale::FloatingPointShortest)
                         : QStringLiteral(" - ");
    text += rateUnit;
    return text;
}

}  // namespace detail

TrackPtr TrackModel::create(const wire::Track& track, const QString& albumArtists,
                            std::optional<QString> downloadUrl, std::optional<QString> token,
                            const QString& extension, const QString& format,
                            std::optional<QString> genre, std::optional<QString> releaseDate,
                            const std::optional<wire::Purchase>& purchase)
{
    // The id is checked first because the missing-title message quotes it.
    if (!track.id)
        throw ModelError("track: \"id\" missing");
    if (!track.title)
        throw ModelError("track " + std::to_string(*track.id) + ": \"title\" missing");

    auto t = std::make_shared<TrackModel>();
    t->trackData = track;
    t->trackId = QString::number(*track.id);
    t->trackOriginalTitle = *track.title;
    t->trackWork = track.work;
    t->trackVersion = track.version;
    // A work "Symphony No. 5", title "Allegro" and version "Live" give "Symphony No. 5 Allegro
    // (Live)". trackOriginalTitle keeps only "Allegro".
    t->trackTitle = (track.work ? *track.work + QLatin1Char(' ') : QString()) + *track.title
        + (track.version ? QStringLiteral(" (") + *track.version + QLatin1Char(')') : QString());
    // A missing position gives 0, and a missing disc gives 1.
    t->trackNumber = track.trackPosition ? model_json::toInt(*track.trackPosition, "track_position") : 0;
    t->trackDisc = track.trackDisc ? *track.trackDisc : 1;
    t->selectedFormat = format;
    t->downloadUrl = std::move(downloadUrl);
    t->token = std::move(token);
    t->extension = extension;
    t->trackGenre = std::move(genre);
    t->releaseDate = std::move(releaseDate);
    t->isrc = track.isrc;
    t->copyright = track.copyright;
    t->trackPerformer = track.performer.name;
    // When the performer has no name, the album artists stand in here while trackPerformer stays
    // empty, so the stored map can tell the two apart.
    t->trackArtist = track.performer.name ? *track.performer.name : albumArtists;
    t->trackComposer = track.composer.name;
    // Size is shown as "-" until it is known.
    t->size = QStringLiteral("-");
    t->currentState = ProductState::idle;
    t->retryCount = 0;
    // Without a purchase both values stay empty, so quality() shows dashes in their place.
    if (purchase) {
        t->bitDepth = purchase->bitDepth;
        t->samplingRate = purchase->samplingRate;
    }
    return t;
}

QString TrackModel::quality() const
{
    return detail::qualityText(bitDepth, samplingRate, QStringLiteral("Bit - "), QStringLiteral("kHz"));
}

QString TrackModel::downloadFullPath() const
{
    // Both the folder and the file name must be non-empty. outputFullPath below puts the same file
    // name under outputFolder.
    if (!downloadFolder || downloadFolder->isEmpty() || !downloadFilename || downloadFilename->isEmpty())
        return {};
    return naming::joinPath(*downloadFolder, *downloadFilename);
}

QString TrackModel::outputFullPath() const
{
    if (!outputFolder || outputFolder->isEmpty() || !downloadFilename || downloadFilename->isEmpty())
        return {};
    return naming::joinPath(*outputFolder, *downloadFilename);
}

// The key names must match the ones fromMap reads back. Optional fields go through textOrNull and
// intOrNull, so absent values keep their keys.
Json TrackModel::toMap() const
{
    Json j = Json::object();
    j["trackId"] = toStd(trackId);
    j["trackTitle"] = toStd(trackTitle);
    j["trackOriginalTitle"] = toStd(trackOriginalTitle);
    j["trackNumber"] = trackNumber;
    j["trackArtist"] = textOrNull(trackArtist);
    j["trackPerformer"] = textOrNull(trackPerformer);
    j["trackComposer"] = textOrNull(trackComposer);
    j["trackGenre"] = textOrNull(trackGenre);
    j["copyright"] = textOrNull(copyright);
    j["trackDisc"] = intOrNull(trackDisc);
    j["trackVersion"] = textOrNull(trackVersion);
    j["trackWork"] = textOrNull(trackWork);
    j["extension"] = textOrNull(extension);
    j["releaseDate"] = textOrNull(releaseDate);
    j["trackData"] = trackData.toJson();
    j["token"] = textOrNull(token);
    j["size"] = textOrNull(size);
    j["selectedFormat"] = textOrNull(selectedFormat);
    j["downloadUrl"] = textOrNull(downloadUrl);
    j["downloadDate"] = intOrNull(downloadDate);
    j["downloadFolder"] = textOrNull(downloadFolder);
    j["downloadFilename"] = textOrNull(downloadFilename);
    j["currentState"] = toStd(productStateText(currentState));
    j["samplingRate"] = intOrNull(samplingRate);
    j["bitDepth"] = intOrNull(bitDepth);
    j["outputFolder"] = textOrNull(outputFolder);
    j["isrc"] = textOrNull(isrc);
    return j;
}

// Only trackId and trackTitle are required. Unlike create, a missing trackDisc stays empty here
// instead of becoming 1.
TrackPtr TrackModel::fromMap(const Json& map)
{
    if (!map.is_object())
        throw ModelError(std::string("track: expected an object, got ") + map.type_name());
    auto t = std::make_shared<TrackModel>();
    t->trackId = reqText<ModelError>(map, "trackId");
    t->trackTitle = reqText<ModelError>(map, "trackTitle");
    t->trackOriginalTitle = optText<ModelError>(map, "trackOriginalTitle").value_or(QString());
    const auto number = optInt<ModelError>(map, "trackNumber");
    // A stored number that is absent gives 0, the same default create uses.
    t->trackNumber = number ? model_json::toInt(*number, "trackNumber") : 0;
    t->trackArtist = optText<ModelError>(map, "trackArtist");
    t->trackPerformer = optText<ModelError>(map, "trackPerformer");
    t->trackComposer = optText<ModelError>(map, "trackComposer");
    t->trackGenre = optText<ModelError>(map, "trackGenre");
    t->copyright = optText<ModelError>(map, "copyright");
    t->trackDisc = optInt<ModelError>(map, "trackDisc");
    t->trackVersion = optText<ModelError>(map, "trackVersion");
    t->trackWork = optText<ModelError>(map, "trackWork");
    t->extension = optText<ModelError>(map, "extension");
    t->releaseDate = optText<ModelError>(map, "releaseDate");
    // The raw wire record is read back from its own nested entry, so its fields survive a round
    // trip separately from the derived ones above.
    t->trackData = model_json::readWire<wire::Track>(map, "trackData");
    t->token = optText<ModelError>(map, "token");
    t->size = optText<ModelError>(map, "size");
    t->selectedFormat = optText<ModelError>(map, "selectedFormat");
    t->downloadUrl = optText<ModelError>(map, "downloadUrl");
    t->downloadDate = optInt<ModelError>(map, "downloadDate");
    t->downloadFolder = optText<ModelError>(map, "downloadFolder");
    t->downloadFilename = optText<ModelError>(map, "downloadFilename");
    // The state is read through readState, the counterpart of the productStateText written by
    // toMap.
    t->currentState = model_json::readState(map);
    t->samplingRate = optInt<ModelError>(map, "samplingRate");
    t->bitDepth = optInt<ModelError>(map, "bitDepth");
    t->outputFolder = optText<ModelError>(map, "outputFolder");
    t->isrc = optText<ModelError>(map, "isrc");
    // Retries start again from zero after each load, because toMap does not store them.
    t->retryCount = 0;
    return t;
}

QString TrackModel::toJson() const
{
    // dump() writes compact text, with keys in the order toMap inserted them.
    return QString::fromStdString(toMap().dump());
}

TrackPtr TrackModel::fromJson(const QString& json)
{
    // Errors can come from parse as well as from fromMap.
    return fromMap(model_json::parse(json));
}

}  // namespace vorna
