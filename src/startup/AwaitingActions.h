#pragma once

#include <QString>

#include <qcorotask.h>

namespace vorna {

class DatabaseService;
class DownloadService;
class AnalitycsService;

// What the awaiting screen does with freshly imported albums, without the screen: pick a format
// and queue everything. The window's controller and the headless mode share it.
class AwaitingActions {
public:
    AwaitingActions(DownloadService& downloads, DatabaseService& database, AnalitycsService& analytics);

    // Sets the album's format (and its tracks'). The first choice ever made also becomes the
    // default format and ends the first-launch state, and is applied to every waiting album.
    QCoro::Task<void> updateAlbumFormat(QString albumId, QString formatName);

    // Moves every waiting album into the queue under `destinationFolder` and saves the history.
    // False (nothing queued) when the folder cannot be written.
    QCoro::Task<bool> addToQueue(QString destinationFolder);

private:
    DownloadService& downloads_;
    DatabaseService& database_;
    AnalitycsService& analytics_;
};

}  // namespace vorna
