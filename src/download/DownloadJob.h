#pragma once

#include "model/ModelTypes.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace vorna {

// Kinds of file the manager transfers. The order is persisted nowhere but kept stable anyway.
enum class DownloadType { cover, goodie, track };

// What a task reports about itself, in this order of declaration.
enum class DownloadState { inQueue, downloading, paused, failed, finished, canceled };

// "inQueue", "downloading" ... for log records and test output.
const char* downloadStateName(DownloadState state);
const char* downloadTypeName(DownloadType type);

// One file to fetch. Immutable once built: the queue and then the task share the same record,
// and a job queued again is that same record (compare the pointers to recognise it).
struct DownloadJob {
    QString url;                // http or https address of the file
    QString path;               // final file path; the transfer writes to path + ".partial"
    DownloadType type = DownloadType::track;
    AlbumPtr album;             // owning album, shared with the lists
    std::optional<QString> id;  // trackId for tracks, the goodie id in decimal for goodies, none for covers
};

using DownloadJobPtr = std::shared_ptr<const DownloadJob>;

inline DownloadJobPtr makeDownloadJob(QString url, QString path, DownloadType type, AlbumPtr album,
                                      std::optional<QString> id = std::nullopt)
{
    return std::make_shared<const DownloadJob>(
        DownloadJob{std::move(url), std::move(path), type, std::move(album), std::move(id)});
}

}  // namespace vorna

Q_DECLARE_METATYPE(vorna::DownloadState)
Q_DECLARE_METATYPE(vorna::DownloadType)
Q_DECLARE_METATYPE(vorna::DownloadJobPtr)
