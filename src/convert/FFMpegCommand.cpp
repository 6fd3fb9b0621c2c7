/*
 * Flattens a command into FFmpeg's argument words: each input's words, then each option's words in
 * list order, then the output path.
 */
#include "convert/FFMpegCommand.h"

namespace vorna {

QStringList FFMpegCommand::toCli() const
{
    QStringList out;
    for (const FFMpegInput& input : inputs)
        out << input.args;
    for (const CliArgumentPtr& arg : args)
        out << arg->toArgs();
    out << outputFilepath;
    return out;
}

}  // namespace vorna
