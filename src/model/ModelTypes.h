#pragma once

#include <memory>

// Albums, tracks and goodies are shared: the lists, the download jobs and the conversion jobs
// refer to the same objects, which are changed in place.
namespace vorna {
class AlbumModel;
class TrackModel;
class GoodieModel;
class Settings;
using AlbumPtr = std::shared_ptr<AlbumModel>;
using TrackPtr = std::shared_ptr<TrackModel>;
using GoodiePtr = std::shared_ptr<GoodieModel>;
}  // namespace vorna
