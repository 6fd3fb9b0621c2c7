#pragma once

#include "model/ModelTypes.h"
#include "model/ProductState.h"
#include "wire/WireRecords.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vorna {

// One audio file of an album: downloaded, converted and tagged.
class TrackModel {
public:
    QString trackId;
    QString trackTitle;
    int trackNumber = 0;
    std::optional<QString> trackArtist;
    std::optional<QString> trackPerformer;
    std::optional<QString> trackComposer;
    std::optional<QString> trackGenre;
    std::optional<QString> copyright;
    std::optional<qint64> trackDisc;
    std::optional<QString> trackVersion;
    std::optional<QString> trackWork;
    std::optional<QString> extension;  // of the downloaded original, with its dot
    std::optional<QString> releaseDate;
    wire::Track trackData;
    std::optional<qint64> samplingRate;
    std::optional<qint64> bitDepth;
    std::optional<QString> isrc;
    QString trackOriginalTitle;
    std::optional<QString> token;
    std::optional<QString> size;
    std::optional<QString> selectedFormat;
    std::optional<QString> downloadUrl;
    std::optional<qint64> downloadDate;
    int retryCount = 0;  // automatic retries so far; deliberately not stored
    std::optional<QString> outputFolder;
    std::optional<QString> downloadFolder;
    std::optional<QString> downloadFilename;
    ProductState currentState = ProductState::idle;

    // Throws ModelError when the record lacks its id or title.
    static TrackPtr create(const wire::Track& track, const QString& albumArtists,
                           std::optional<QString> downloadUrl, std::optional<QString> token,
                           const QString& extension, const QString& format,
                           std::optional<QString> genre, std::optional<QString> releaseDate,
                           const std::optional<wire::Purchase>& purchase);

    // "24Bit - 96kHz": the form the download, conversion and analytics steps receive.
    QString quality() const;
    // Both empty when a folder or the file name is not known yet.
    QString downloadFullPath() const;
    QString outputFullPath() const;

    nlohmann::ordered_json toMap() const;
    // Throws ModelError.
    static TrackPtr fromMap(const nlohmann::ordered_json& map);
    QString toJson() const;
    static TrackPtr fromJson(const QString& json);
};

}  // namespace vorna
