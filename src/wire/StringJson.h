#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace vorna::json {

// Reads a JSON object or array whose values are all strings: the store file and the outer levels
// of the stored queue, which hold the queue as text nested in text. nlohmann's lexer builds every
// string one character at a time; for the 20 MB of escaped text of a queue of 10,000 tracks that
// was most of the start-up. This reads the same documents to the same values several times
// faster. Anything else, and anything it does not accept (a syntax error, a raw control
// character, a bad escape, ill-formed UTF-8), gives nullopt: the caller then parses with nlohmann,
// which also reports the errors in its words. Duplicate keys keep the first position and the last
// value, as nlohmann does.
std::optional<nlohmann::ordered_json> parseStringContainer(std::string_view text);

// Reads one JSON string into `out` as nlohmann would: `p` is on the opening quote and is left
// after the closing one. False, with `p` anywhere, for what nlohmann refuses (a raw control
// character, a bad escape, ill-formed UTF-8, no closing quote).
bool readString(const char*& p, const char* end, std::string& out);

// Reads a JSON list of strings that is itself the content of a JSON string, both levels of
// escapes decoded in one pass: the album list inside the history text, without writing out the
// list's own text first (13 MB for a queue of 10,000 tracks). `p` is on the outer opening quote
// and is left after the outer closing one. The strings are written one after the other from
// `out`, which must have room for `end - p` bytes (nothing grows when decoded); `texts` gets a
// view of each. False, with `p` anywhere, for anything else and for what nlohmann refuses at
// either level; the caller then reads both levels the usual way.
bool readListInString(const char*& p, const char* end, char* out, std::vector<std::string_view>& texts);

}  // namespace vorna::json
