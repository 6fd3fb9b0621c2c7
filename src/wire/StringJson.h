#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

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

}  // namespace vorna::json
