#pragma once

#include "core/Registry.h"

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace vorna {

// What the tagging tool writes into one converted file. Empty text means "no value".
struct TagValues {
    QString path;  // the converted file
    QString albumTitle;
    QString albumArtist;
    QString artist;
    QString composer;
    QString copyright;
    QString year;
    QString discNumber;
    QString discTotal;
    QString genre;
    QString isrc;
    std::optional<QString> coverFile;  // copied beside the file as "folder.jpg" when present
    QString title;
    QString trackId;
    QString trackNumber;
    QString trackTotal;
    QString work;
};

// Installs and runs the tagging tool.
class TagManagerService : public Service {
    Q_OBJECT
public:
    using Service::Service;

    // True when the tool ran and exited with code 0.
    virtual QCoro::Task<bool> writeTags(TagValues values) = 0;
    // Installs the tool when missing; "ERROR" when that fails.
    virtual QCoro::Task<QString> getExecutablePath() = 0;
};

}  // namespace vorna
