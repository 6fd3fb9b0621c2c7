/*
 * Applies the awaiting screen's choices to the download service's awaiting albums.
 * updateAlbumFormat sets one album's format and its tracks' formats, then notifies the queue. On
 * first launch it also saves that format as the default and applies it to every waiting album.
 * addToQueue first checks that the destination is writable, then gives each awaiting album that
 * folder, reports each track to analytics, moves the albums into the queue, refreshes the counts
 * and saves the history.
 */
#include "startup/AwaitingActions.h"

#include "analytics/AnalitycsService.h"
#include "core/Dialogs.h"
#include "core/Utils.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"

namespace vorna {

AwaitingActions::AwaitingActions(DownloadService& downloads, DatabaseService& database, AnalitycsService& analytics)
    : downloads_(downloads), database_(database), analytics_(analytics)
{
}

QCoro::Task<void> AwaitingActions::updateAlbumFormat(QString albumId, QString formatName)
{
    Settings* settings = database_.settings();
    if (settings && settings->isFirstLaunch.value_or(false)) {
        // The flag is cleared before the recursive calls below, so they skip this branch;
        // otherwise each call would recurse again without end.
        settings->isFirstLaunch = false;
        settings->defaultAudioFormat = formatName;
        co_await database_.saveSettings();
        const QList<AlbumPtr> waiting = downloads_.awaitingList();
        for (const AlbumPtr& album : waiting)
            co_await updateAlbumFormat(album->id, formatName);
    }
    for (const AlbumPtr& album : downloads_.awaitingList()) {
        // Only the first album with a matching id changes; an id not in the awaiting list leaves
        // everything unchanged.
        if (album->id != albumId)
            continue;
        album->format = formatName;
        for (const TrackPtr& track : album->tracks)
            track->selectedFormat = formatName;
        // Both flags are sent because the album's format and every track's selected format have
        // just changed.
        downloads_.queue()->notifyAlbum(album, DownloadQueue::Change::Format | DownloadQueue::Change::Items);
        break;
    }
}

QCoro::Task<bool> AwaitingActions::addToQueue(QString destinationFolder)
{
    // This is checked before any album is touched, so an unwritable folder leaves the awaiting
    // list exactly as it was.
    if (!utils::isDirectoryWritable(destinationFolder)) {
        co_await dialogs().showFolderNotWritableError();
        co_return false;
    }
    DownloadQueue* queue = downloads_.queue();
    const QList<AlbumPtr> awaiting = queue->awaiting();
    for (const AlbumPtr& album : awaiting) {
        album->baseFolder = destinationFolder;
        queue->notifyAlbum(album, DownloadQueue::Change::Paths);
        for (const TrackPtr& track : album->tracks)
            analytics_.trackDownloadStep(track->selectedFormat.value_or(QString()), track->quality(), track->trackId,
                                         track->isrc.value_or(QString()), QStringLiteral("Add2Queue"),
                                         QStringLiteral("Ready"));
    }
    // The base folder and the paths notification come first, so the albums carry their destination
    // when they enter the queue.
    queue->moveAwaitingToQueue();
    downloads_.refreshListCount();
    co_await downloads_.saveHistory();
    co_return true;
}

}  // namespace vorna
