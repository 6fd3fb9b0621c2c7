#pragma once

#include "model/ModelTypes.h"

#include <string_view>

namespace vorna {

// Reads one stored album text (what AlbumModel::toJson writes) straight into the models, without
// building nlohmann's document of it first: with a long history, building 500 album documents of
// 20 track records each and reading them again was most of the start. It reads the same texts to
// the same albums as AlbumModel::fromMap over nlohmann, and gives nullptr for anything it does not
// take: any error, a key it does not know, an escaped key, a number with a fraction or more digits
// than it reads. The caller then reads that text the usual way, which also words the errors.
AlbumPtr readStoredAlbum(std::string_view text);

}  // namespace vorna
