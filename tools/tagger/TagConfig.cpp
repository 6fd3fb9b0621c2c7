#include "TagConfig.h"

namespace tagger {

namespace {
bool fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}
}  // namespace

std::optional<TagConfig> parseTagConfig(std::string_view text, std::string* error)
{
    TagConfig config;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const std::string opening = std::string(kKeyNames[i]) + "=\"";
        if (text.substr(pos, opening.size()) != opening) {
            fail(error, "expected the line of \"" + std::string(kKeyNames[i]) + "\" at byte " + std::to_string(pos));
            return std::nullopt;
        }
        const std::size_t start = pos + opening.size();
        if (i + 1 < kKeyCount) {
            const std::string closing = "\"\n" + std::string(kKeyNames[i + 1]) + "=\"";
            const std::size_t end = text.find(closing, start);
            if (end == std::string_view::npos) {
                fail(error, "the value of \"" + std::string(kKeyNames[i]) + "\" is not followed by the line of \"" +
                                std::string(kKeyNames[i + 1]) + "\"");
                return std::nullopt;
            }
            config.values[i] = std::string(text.substr(start, end - start));
            pos = end + 2;
        } else {
            // The last value runs to the closing quote and line feed that end the file.
            if (text.size() < start + 2 || text.substr(text.size() - 2) != "\"\n") {
                fail(error, "the value of \"" + std::string(kKeyNames[i]) + "\" does not end the file with a quote and a line feed");
                return std::nullopt;
            }
            config.values[i] = std::string(text.substr(start, text.size() - 2 - start));
        }
    }
    return config;
}

std::string renderTagConfig(const TagConfig& config)
{
    std::string out;
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        out += kKeyNames[i];
        out += "=\"";
        out += config.values[i];
        out += "\"\n";
    }
    return out;
}

}  // namespace tagger
