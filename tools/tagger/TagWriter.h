#pragma once

#include "TagConfig.h"

#include <filesystem>
#include <ostream>

namespace tagger {

// Writes the configured values, and the picture the configuration names, into the audio file: a
// tagged copy replaces it under the same name. The container is chosen by the file's extension:
// flac, mp3, m4a/mp4, wav, aif/aiff, wma.
// Notes about values a container cannot take go to `out`; when the file cannot be tagged the
// reason goes to `err` and the result is false.
bool writeTags(const std::filesystem::path& audioFile, const TagConfig& config, std::ostream& out, std::ostream& err);

// Largest picture each container takes, in bytes, leaving room for the other values. A FLAC
// metadata block has a 24-bit length and an ID3v2 tag a 28-bit size. MP4 atoms and ASF metadata
// library records have 32-bit sizes; there the ID3v2 bound serves as our own cap, since the picture
// is held in memory while the file is written.
inline constexpr std::size_t kMaxFlacPicture = 0xFFFFFF - 1024;
inline constexpr std::size_t kMaxId3v2Picture = 0x0FFFFFFF - 1024 * 1024;
inline constexpr std::size_t kMaxPicture = kMaxId3v2Picture;

}  // namespace tagger
