/*
 * Turns the process's arguments into native path strings, checks that they have the "--config FILE
 * AUDIO" shape, and derives the working-copy name and the UTF-8 message text for a path.
 */
#include "ToolArguments.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#endif

namespace tagger {

namespace {
// Widens each byte to Char, so ASCII literals can be compared with or joined to UTF-16 names on
// Windows.
template <typename Char>
std::basic_string<Char> literal(const char* ascii)
{
    std::basic_string<Char> out;
    for (const char* p = ascii; *p; ++p)
        out.push_back(static_cast<Char>(*p));
    return out;
}
}  // namespace

std::vector<NativeString> commandLineArguments(int argc, char** argv)
{
    std::vector<NativeString> out;
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return out;
    // Index 0 is the program name.
    for (int i = 1; i < count; ++i)
        out.emplace_back(wide[i]);
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        out.emplace_back(argv[i]);
#endif
    return out;
}

std::optional<ToolArguments> parseArguments(const std::vector<NativeString>& arguments)
{
    using Char = NativeString::value_type;
    // For example, "--config a.tag x.mp3" is accepted, but the same words in another order are
    // not.
    if (arguments.size() != 3 || arguments[0] != literal<Char>("--config"))
        return std::nullopt;
    return ToolArguments{std::filesystem::path(arguments[1]), std::filesystem::path(arguments[2])};
}

std::filesystem::path taggingWorkingPath(const std::filesystem::path& audio)
{
    using Char = NativeString::value_type;
    std::filesystem::path working = audio;
    // For example, "dir/x.mp3" becomes "dir/.x.mp3.tagging".
    working.replace_filename(literal<Char>(".") + audio.filename().native() + literal<Char>(".tagging"));
    return working;
}

std::string displayPath(const std::filesystem::path& path)
{
    const auto utf8 = path.u8string();
    // Copies the bytes because u8string may return char8_t text under C++20.
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace tagger
