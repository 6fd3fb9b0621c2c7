/*
 * Turns each typed FFmpeg option into the exact words it adds to the command line, which a command
 * joins in list order. The options that carry no data, and the fixed log level, are built once on
 * first call and shared by reference.
 */
#include "convert/CliArguments.h"

namespace vorna {

QStringList AudioBitrateArgument::toArgs() const
{
    // The bitrate is in kbit/s and gets a "k" suffix, so 320 becomes "-b:a", "320k".
    return {QStringLiteral("-b:a"), QString::number(bitrate) + QLatin1Char('k')};
}

QStringList AudioCodecArgument::toArgs() const
{
    return {QStringLiteral("-c:a"), codec};
}

QStringList AudioSampleFormatArgument::toArgs() const
{
    return {QStringLiteral("-sample_fmt"), sampleFormat};
}

QStringList AudioSamplingArgument::toArgs() const
{
    // The rate is passed through as text, so both "0" and "44100" reach FFmpeg unchanged.
    return {QStringLiteral("-ar"), sampleRate};
}

QStringList CopyVideoCodecArgument::toArgs() const
{
    return {QStringLiteral("-c:v"), QStringLiteral("copy")};
}

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::quiet: return QStringLiteral("quiet");
    case LogLevel::panic: return QStringLiteral("panic");
    case LogLevel::fatal: return QStringLiteral("fatal");
    case LogLevel::error: return QStringLiteral("error");
    case LogLevel::warning: return QStringLiteral("warning");
    case LogLevel::info: return QStringLiteral("info");
    case LogLevel::verbose: return QStringLiteral("verbose");
    case LogLevel::debug: return QStringLiteral("debug");
    case LogLevel::trace: return QStringLiteral("trace");
    }
    // Reached only when `level` holds a value outside the listed enumerators; it falls back to
    // info.
    return QStringLiteral("info");
}

QStringList LogLevelArgument::toArgs() const
{
    return {QStringLiteral("-loglevel"), logLevelName(level)};
}

QStringList OverwriteArgument::toArgs() const
{
    return {QStringLiteral("-y")};
}

QStringList VorbisCodecArgument::toArgs() const
{
    return {QStringLiteral("-codec"), QStringLiteral("libvorbis")};
}

namespace args {
const CliArgumentPtr& overwrite()
{
    // Built on the first call and reused after that, with thread-safe initialization guaranteed by
    // C++. Every caller gets the same const object, so one argument list may hold this pointer
    // more than once.
    static const CliArgumentPtr value = std::make_shared<OverwriteArgument>();
    return value;
}
const CliArgumentPtr& copyVideoCodec()
{
    static const CliArgumentPtr value = std::make_shared<CopyVideoCodecArgument>();
    return value;
}
const CliArgumentPtr& vorbisCodec()
{
    static const CliArgumentPtr value = std::make_shared<VorbisCodecArgument>();
    return value;
}
const CliArgumentPtr& logLevelInfo()
{
    static const CliArgumentPtr value = std::make_shared<LogLevelArgument>(LogLevel::info);
    return value;
}
}  // namespace args

}  // namespace vorna
