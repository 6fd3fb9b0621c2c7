#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vorna {

// One selectable output format. Settings, models and the converter refer to it by `name`.
struct AudioFormat {
    QString name;
    QString label;
    QString extension;             // without the dot
    std::optional<int> bitRate;    // kbit/s; empty leaves the encoder's default

    // A fresh list every call, so a caller may reorder or edit its copy freely.
    static QList<AudioFormat> getAudioFormats();
    // First format with this name, or none.
    static std::optional<AudioFormat> byName(const QString& name);

    bool operator==(const AudioFormat&) const = default;
};

}  // namespace vorna
