#pragma once

#include "convert/CliArguments.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vorna {

// One input of an invocation; its words come first, unchanged (in practice "-i" and a path).
struct FFMpegInput {
    QStringList args;

    static FFMpegInput file(const QString& path) { return {{QStringLiteral("-i"), path}}; }
};

// One FFmpeg invocation: inputs, typed arguments, one output file.
struct FFMpegCommand {
    QList<FFMpegInput> inputs;
    QList<CliArgumentPtr> args;
    QString outputFilepath;

    // The argument list without the executable: input words, argument words, then the output.
    QStringList toCli() const;
};

}  // namespace vorna
