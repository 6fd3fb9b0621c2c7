#pragma once

// The tagging tool's configuration file: twenty lines key="value"\n in a fixed order.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tagger {

enum class Key {
    Artist,
    Title,
    Album,
    Year,
    Track,
    Genre,
    Comment,
    AlbumArtist,
    Composer,
    Copyright,
    DiscNumber,
    DiscTotal,
    EncodedBy,
    Isrc,
    License,
    Picture,
    TrackId,
    TrackNumber,
    TrackTotal,
    Work,
};

inline constexpr std::size_t kKeyCount = 20;

// The keys as they appear in the file, in file order.
inline constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "artist",     "title",     "album",     "year",    "track",   "genre",       "comment",
    "albumArtist", "composer", "copyright", "discnumber", "disctotal", "encodedby", "isrc",
    "license",    "picture",   "trackId",   "tracknumber", "tracktotal", "work",
};

struct TagConfig {
    std::array<std::string, kKeyCount> values;  // UTF-8, verbatim

    const std::string& operator[](Key key) const { return values[static_cast<std::size_t>(key)]; }
    std::string& operator[](Key key) { return values[static_cast<std::size_t>(key)]; }
};

// Values are written verbatim, so they may hold quotes and line breaks. The file is therefore read
// by position rather than line by line: each key must appear exactly once and in order, and a
// value runs up to the `"` + line feed that comes right before the next expected key, so a value
// can never introduce a key of its own. A value that itself holds a quote, a line feed and the
// opening of a key that follows could be cut in two places; such a file is refused rather than
// guessed at. Returns nothing and describes the fault in `error` when the text does not have that
// shape.
std::optional<TagConfig> parseTagConfig(std::string_view text, std::string* error = nullptr);

}  // namespace tagger
