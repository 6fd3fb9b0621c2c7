#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vorna {

// One typed FFmpeg option. Each word of toArgs() becomes exactly one command-line argument, so
// nothing here is ever quoted or escaped.
class CliArguments {
public:
    virtual ~CliArguments() = default;
    virtual QStringList toArgs() const = 0;
};

using CliArgumentPtr = std::shared_ptr<const CliArguments>;

class AudioBitrateArgument final : public CliArguments {
public:
    explicit AudioBitrateArgument(int bitrate) : bitrate(bitrate) {}
    QStringList toArgs() const override;
    const int bitrate;  // kbit/s
};

class AudioCodecArgument final : public CliArguments {
public:
    explicit AudioCodecArgument(QString codec) : codec(std::move(codec)) {}
    QStringList toArgs() const override;
    const QString codec;
};

class AudioSampleFormatArgument final : public CliArguments {
public:
    explicit AudioSampleFormatArgument(QString sampleFormat) : sampleFormat(std::move(sampleFormat)) {}
    QStringList toArgs() const override;
    const QString sampleFormat;
};

class AudioSamplingArgument final : public CliArguments {
public:
    // Kept as text: "0" is meaningful to FFmpeg (keep the input's rate).
    explicit AudioSamplingArgument(QString sampleRate) : sampleRate(std::move(sampleRate)) {}
    QStringList toArgs() const override;
    const QString sampleRate;
};

class CopyVideoCodecArgument final : public CliArguments {
public:
    QStringList toArgs() const override;
};

// FFmpeg's own log levels, named as FFmpeg spells them.
enum class LogLevel { quiet, panic, fatal, error, warning, info, verbose, debug, trace };
QString logLevelName(LogLevel level);

class LogLevelArgument final : public CliArguments {
public:
    explicit LogLevelArgument(LogLevel level) : level(level) {}
    QStringList toArgs() const override;
    const LogLevel level;
};

class OverwriteArgument final : public CliArguments {
public:
    QStringList toArgs() const override;
};

class VorbisCodecArgument final : public CliArguments {
public:
    QStringList toArgs() const override;
};

// The argument values without data, and the fixed ones the conversion uses, are shared.
namespace args {
const CliArgumentPtr& overwrite();
const CliArgumentPtr& copyVideoCodec();
const CliArgumentPtr& vorbisCodec();
const CliArgumentPtr& logLevelInfo();
}  // namespace args

}  // namespace vorna
