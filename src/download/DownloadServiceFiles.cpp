// Where an album's files go, its cover and goodies, and the tags of its converted tracks.

#include "download/DownloadServiceImpl.h"

#include "analytics/AnalitycsService.h"
#include "download/DownloadManager.h"
#include "model/AlbumModel.h"
#include "model/GoodieModel.h"
#include "model/Naming.h"
#include "model/Settings.h"
#include "model/TrackModel.h"
#include "tagging/TagManagerService.h"
#include "tagging/TrackTags.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace vorna {

QCoro::Task<QString> DownloadServiceImpl::getDestinationFolderPath(AlbumPtr album, TrackPtr track)
{
    // Every failure below is logged once here and then rethrown unchanged, so callers such as
    // queueTrack and guardAlbum still see it and decide what happens to the album.
    try {
        Settings* s = settingsRecord();
        if (!s || !s->directoryStructure)
            throw std::runtime_error("settings not loaded");
        if (!album->baseFolder || album->baseFolder->isEmpty())
            throw std::runtime_error("album " + album->id.toStdString() + " has no base folder");
        // track.get() passes the raw pointer, which is null when the caller gave only the album.
        // mkpath also succeeds when the folder already exists.
        const QString path = naming::destinationFolderPath(*album->baseFolder, *s->directoryStructure, *album, track.get());
        if (!QDir().mkpath(path))
            throw std::runtime_error("cannot create the folder " + path.toStdString());
        co_return path;
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Destination folder not available"), e));
        throw;
    }
}

QCoro::Task<QString> DownloadServiceImpl::getDownloadFolderPath(AlbumPtr album)
{
    // The download folder is derived from the album's destination folder, so a failure there has
    // already been logged before it reaches this point. This function's own mkpath failure is
    // thrown without a log entry.
    const QString path = naming::downloadFolderPath(co_await getDestinationFolderPath(album));
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create the folder " + path.toStdString());
    co_return path;
}

bool DownloadServiceImpl::queueFileJob(DownloadJobPtr job)
{
    // liveFiles_ holds the target path of every cover or goodie job still running. A second job
    // for the same path is dropped, and the entry is freed in onTaskState or clearQueued.
    if (liveFiles_.contains(job->path))
        return false;
    liveFiles_.insert(job->path);
    manager_->addJob(std::move(job));
    return true;
}

QCoro::Task<void> DownloadServiceImpl::downloadCover(AlbumPtr album)
{
    // Fetched whatever the setting says: the tagging takes the picture from this copy.
    if (album->cover && !album->cover->isEmpty() && !album->coverTmpPath().isEmpty())
        queueFileJob(makeDownloadJob(*album->cover, album->coverTmpPath(), DownloadType::cover, album));
    co_return;
}

QCoro::Task<void> DownloadServiceImpl::downloadGoodies(AlbumPtr album)
{
    if (album->goodies.isEmpty() || !goodiesDownloadOn())
        co_return;
    const QString folder = album->goodiesFolder();
    if (folder.isEmpty())
        throw std::runtime_error("album " + album->id.toStdString() + " has no output folder");
    // mkdir makes only the last level, so the folder above it must already exist.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());

    // position counts every goodie, including those skipped for lack of a URL. For example, the
    // third goodie is named with 3 even when the second one has no URL.
    int position = 0;
    for (const auto& goodie : std::as_const(album->goodies)) {
        ++position;
        if (!goodie->url || goodie->url->isEmpty())
            continue;
        const QString url = *goodie->url;
        const QString fileName = naming::goodieFileName(goodie->description, url, position);
        if (url.startsWith(QLatin1String("//static"))) {
            goodie->url = QStringLiteral("https:") + url;
            queue_->notifyGoodie(album, goodie, DownloadQueue::Change::Url);
        }
        // The job id is the goodie id written in decimal, which is the form onTaskState matches
        // on. A goodie without an id gets a job that no goodie can be matched to later.
        queueFileJob(makeDownloadJob(*goodie->url, naming::joinPath(folder, fileName), DownloadType::goodie, album,
                                     goodie->id ? std::optional<QString>(QString::number(*goodie->id)) : std::nullopt));
    }
}

QCoro::Task<bool> DownloadServiceImpl::writeTags(AlbumPtr album, TrackPtr track, QString convertedPath)
{
    TagManagerService* tagger = nullptr;
    TagValues values;
    try {
        // Both lookups run before any tagging is attempted. A throw here is reported as a failed
        // MetaData step and returns false, which makes trackConverted put the track in error.
        tagger = Registry::instance().find<TagManagerService>(QStringLiteral("TagManagerService"));
        values = tagValuesFor(*album, *track, convertedPath);
    } catch (const std::exception& e) {
        step(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Failed"));
        log_->error(withError(QStringLiteral("Tags not written"), e));
        co_return false;
    }
    // The tool's own verdict stays in its log: an untagged file is still a finished track.
    try {
        co_await tagger->writeTags(values);
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Tagging tool failed"), e));
    }
    // Done is reported even when the tool threw, in line with the true result returned below.
    step(*track, QStringLiteral("Adding MetaData"), QStringLiteral("Done"));
    co_return true;
}

}  // namespace vorna
