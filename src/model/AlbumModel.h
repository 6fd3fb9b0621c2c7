#pragma once

#include "model/GoodieModel.h"
#include "model/ModelTypes.h"
#include "model/ProductState.h"
#include "model/TrackModel.h"
#include "wire/WireRecords.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vorna {

// One purchased album (or single-track purchase) with its tracks and extras.
class AlbumModel {
public:
    QString id;  // store album id directly followed by the creation time in ms
    QString vornaId;
    QString title;
    std::optional<QString> originalTitle;
    std::optional<QString> version;
    std::optional<QString> artist;
    std::optional<QString> cover;
    std::optional<QString> type;
    std::optional<QString> size;
    std::optional<qint64> trackCount;
    int cdCount = 1;
    std::optional<QString> releaseDate;
    std::optional<QString> genre;
    QList<TrackPtr> tracks;
    QList<GoodiePtr> goodies;
    wire::Album albumData;
    std::optional<qint64> samplingRate;
    std::optional<qint64> bitDepth;
    bool isPreorder = false;
    bool isExpanded = false;
    std::optional<QString> format;
    ProductState currentState = ProductState::idle;
    std::optional<QString> outputFolder;
    std::optional<QString> downloadFolder;
    std::optional<qint64> downloadDate;
    std::optional<QString> baseFolder;
    std::optional<QString> selectedFormat;

    // Throws ModelError when the record lacks its id or title. `nowMs` is the creation time;
    // by default the clock's.
    static AlbumPtr create(const wire::Album& album, int cdCount, const QString& format,
                           const QString& baseFolder, const QList<wire::Goodie>& goodies,
                           const std::optional<wire::Purchase>& purchase,
                           std::optional<qint64> nowMs = std::nullopt);

    // "24-Bit - 96 kHz": the form the screens show.
    QString quality() const;
    bool isHiRes() const;
    // Empty when the folder (or the cover address) is not known.
    QString coverPath() const;
    QString coverTmpPath() const;
    QString goodiesFolder() const;
    QList<TrackPtr> getCdTracks(int disc) const;

    nlohmann::ordered_json toMap() const;
    // Throws ModelError.
    static AlbumPtr fromMap(const nlohmann::ordered_json& map);
    QString toJson() const;
    static AlbumPtr fromJson(const QString& json);
};

}  // namespace vorna
