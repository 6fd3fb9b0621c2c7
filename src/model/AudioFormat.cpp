/*
 * Holds the fixed table of selectable output formats and finds one by its name.
 */
#include "model/AudioFormat.h"

namespace vorna {

QList<AudioFormat> AudioFormat::getAudioFormats()
{
    // Each name appears once, so byName's first match is the only one; only MP3 and AAC fix a bit
    // rate (320), and each CD variant shares its plain format's extension.
    return {
        {QStringLiteral("FLAC"), QStringLiteral("FLAC"), QStringLiteral("flac"), std::nullopt},
        {QStringLiteral("ALAC"), QStringLiteral("ALAC"), QStringLiteral("m4a"), std::nullopt},
        {QStringLiteral("AIFF"), QStringLiteral("AIFF"), QStringLiteral("aif"), std::nullopt},
        {QStringLiteral("WAV"), QStringLiteral("WAV"), QStringLiteral("wav"), std::nullopt},
        {QStringLiteral("FLAC CD"), QStringLiteral("FLAC (CD)"), QStringLiteral("flac"), std::nullopt},
        {QStringLiteral("ALAC CD"), QStringLiteral("ALAC (CD)"), QStringLiteral("m4a"), std::nullopt},
        {QStringLiteral("AIFF CD"), QStringLiteral("AIFF (CD)"), QStringLiteral("aif"), std::nullopt},
        {QStringLiteral("WAV CD"), QStringLiteral("WAV (CD)"), QStringLiteral("wav"), std::nullopt},
        {QStringLiteral("WMA"), QStringLiteral("WMA"), QStringLiteral("wma"), std::nullopt},
        {QStringLiteral("MP3"), QStringLiteral("MP3"), QStringLiteral("mp3"), 320},
        {QStringLiteral("AAC"), QStringLiteral("AAC"), QStringLiteral("m4a"), 320},
    };
}

std::optional<AudioFormat> AudioFormat::byName(const QString& name)
{
    // The table is rebuilt on every lookup, and the comparison is case-sensitive: "flac" finds
    // nothing.
    for (const auto& f : getAudioFormats()) {
        if (f.name == name)
            return f;
    }
    return std::nullopt;
}

}  // namespace vorna
