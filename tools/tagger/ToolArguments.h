#pragma once

// The tagging tool's command line and the paths it derives, kept apart from TagLib so that the
// Windows side can be built with the cross compiler and checked under wine: names outside the
// ANSI code page must survive from the command line to the file system.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tagger {

using NativeString = std::filesystem::path::string_type;  // UTF-16 on Windows, bytes elsewhere

// The arguments after the program name. On Windows they are read wide from the process's command
// line (argv holds them in the ANSI code page, which loses every other character); elsewhere they
// are argv as given.
std::vector<NativeString> commandLineArguments(int argc, char** argv);

struct ToolArguments {
    std::filesystem::path config;  // the ".tag" file
    std::filesystem::path audio;   // the audio file
};

// "--config FILE AUDIO"; nothing when the arguments have another shape.
std::optional<ToolArguments> parseArguments(const std::vector<NativeString>& arguments);

// The copy the tags are written into before it replaces the audio file: "." + name + ".tagging"
// beside it, built from the native name so that no character is lost.
std::filesystem::path taggingWorkingPath(const std::filesystem::path& audio);

// A path as UTF-8 text for messages (the service decodes the tool's output as UTF-8).
std::string displayPath(const std::filesystem::path& path);

}  // namespace tagger
