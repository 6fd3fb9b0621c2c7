#pragma once

#include "tagging/TagManagerService.h"

namespace vorna {

class AlbumModel;
class TrackModel;

// The tag values of one converted track, taken from its album and track models. The cover is the
// album's downloaded copy in its "original" folder, when the album has a cover address.
TagValues tagValuesFor(const AlbumModel& album, const TrackModel& track, const QString& convertedPath);

}  // namespace vorna
