#include "TagConfig.h"

#include <set>
#include <utility>
#include <vector>

namespace tagger {

namespace {

std::string openingOf(std::size_t i)
{
    return std::string(kKeyNames[i]) + "=\"";
}

// What ends value i: its closing quote and line feed, then the opening of the next key.
std::string closingAfter(std::size_t i)
{
    return "\"\n" + openingOf(i + 1);
}

bool fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// Each value ends at the first place where the next key's line could begin. Reads any file of
// the right shape: the earliest cut never passes the true one.
bool parseEarliest(std::string_view text, TagConfig& config, std::string* error)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const std::string opening = openingOf(i);
        if (text.substr(pos, opening.size()) != opening)
            return fail(error, "expected the line of \"" + std::string(kKeyNames[i]) + "\" at byte " + std::to_string(pos));
        const std::size_t start = pos + opening.size();
        if (i + 1 < kKeyCount) {
            const std::size_t end = text.find(closingAfter(i), start);
            if (end == std::string_view::npos)
                return fail(error, "the value of \"" + std::string(kKeyNames[i]) + "\" is not followed by the line of \"" +
                                       std::string(kKeyNames[i + 1]) + "\"");
            config.values[i] = std::string(text.substr(start, end - start));
            pos = end + 2;
        } else {
            // The last value runs to the closing quote and line feed that end the file.
            if (text.size() < start + 2 || text.substr(text.size() - 2) != "\"\n")
                return fail(error, "the value of \"" + std::string(kKeyNames[i]) +
                                       "\" does not end the file with a quote and a line feed");
            config.values[i] = std::string(text.substr(start, text.size() - 2 - start));
        }
    }
    return true;
}

// The same reading, but each value ends at the last place that still lets the rest of the file
// be read. Remembers dead ends, so hostile repetitions cost no more than one pass per key.
class LatestReader {
public:
    explicit LatestReader(std::string_view text) : text_(text) {}

    bool read(std::size_t i, std::size_t pos, TagConfig& config)
    {
        const std::string opening = openingOf(i);
        if (text_.substr(pos, opening.size()) != opening)
            return false;
        const std::size_t start = pos + opening.size();
        if (i + 1 == kKeyCount) {
            if (text_.size() < start + 2 || text_.substr(text_.size() - 2) != "\"\n")
                return false;
            config.values[i] = std::string(text_.substr(start, text_.size() - 2 - start));
            return true;
        }
        const std::string closing = closingAfter(i);
        std::vector<std::size_t> ends;
        for (std::size_t at = text_.find(closing, start); at != std::string_view::npos; at = text_.find(closing, at + 1))
            ends.push_back(at);
        for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
            const std::pair<std::size_t, std::size_t> next{i + 1, *it + 2};
            if (dead_.count(next))
                continue;
            if (read(next.first, next.second, config)) {
                config.values[i] = std::string(text_.substr(start, *it - start));
                return true;
            }
            dead_.insert(next);
        }
        return false;
    }

private:
    std::string_view text_;
    std::set<std::pair<std::size_t, std::size_t>> dead_;
};

}  // namespace

std::optional<TagConfig> parseTagConfig(std::string_view text, std::string* error)
{
    TagConfig earliest;
    if (!parseEarliest(text, earliest, error))
        return std::nullopt;
    // A value that holds a quote, a line feed and the opening of a key that follows it can be cut
    // in more than one place. Read both ways: only when they agree is the file what was written;
    // otherwise such a value could hand other keys values of its choosing.
    TagConfig latest;
    LatestReader reader(text);
    if (!reader.read(0, 0, latest) || latest.values != earliest.values) {
        fail(error, "ambiguous file: a value holds a line break followed by the line of a key");
        return std::nullopt;
    }
    return earliest;
}

}  // namespace tagger
