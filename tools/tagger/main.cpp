// id3-tag-cli --config FILE AUDIO
// Writes the values of the configuration file into the audio file. Both paths are taken relative
// to the working directory, and so is the picture the configuration names.

#include "TagConfig.h"
#include "TagWriter.h"
#include "ToolArguments.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {
int usage()
{
    std::cerr << "usage: id3-tag-cli --config FILE AUDIO\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    // Wide on Windows: the names of the service's files can hold any character.
    const auto arguments = tagger::parseArguments(tagger::commandLineArguments(argc, argv));
    if (!arguments)
        return usage();
    const std::filesystem::path& configPath = arguments->config;
    const std::filesystem::path& audioPath = arguments->audio;

    std::ifstream in(configPath, std::ios::binary);
    if (!in) {
        std::cerr << "Cannot open the configuration file " << tagger::displayPath(configPath) << "\n";
        return 3;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto config = tagger::parseTagConfig(text.str(), &error);
    if (!config) {
        std::cerr << "Bad configuration file " << tagger::displayPath(configPath) << ": " << error << "\n";
        return 3;
    }
    return tagger::writeTags(audioPath, *config, std::cout, std::cerr) ? 0 : 1;
}
