#pragma once

#include "core/Logger.h"
#include "model/ModelTypes.h"
#include "wire/WireRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorna {

class Settings;

// Turning the store's purchase-info reply into the albums of the awaiting list: one album model
// per album of the reply, holding the tracks that have an audio file, with the settings' default
// format and storage location.
namespace purchase_import {

// The file extension of an audio entry by its exact MIME type; ".flac" for anything else.
QString extensionForMimeType(const std::optional<QString>& mimeType);

// The albums of `reply`, in reply order, leaving out those without any track. None (after a
// SEVERE record on `log`) when a token of the reply has no track or no album. Throws
// std::runtime_error when the settings lack the format or the folder, or when a track's album is
// not in the reply.
std::optional<QList<AlbumPtr>> albumsFromPurchase(const QList<wire::Token>& reply, const Settings& settings,
                                                  const Logger& log);

}  // namespace purchase_import
}  // namespace vorna
