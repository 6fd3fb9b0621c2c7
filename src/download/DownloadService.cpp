/*
 * Builds the service's DownloadQueue and passes its list and per-album signals on as the service's
 * own signals, so readers only need the service.
 */
#include "download/DownloadService.h"

namespace vorna {

DownloadService::DownloadService(QObject* parent)
    : Service(parent)
    , queue_(new DownloadQueue(this))
{
    connect(queue_, &DownloadQueue::listChanged, this, [this](DownloadQueue::List list) {
        if (list == DownloadQueue::List::queue)
            emit queueListChanged();
        else
            emit awaitingListChanged();
    });
    // The Changes flags are dropped here: listeners learn only which album was touched, whether or
    // not it is still listed.
    connect(queue_, &DownloadQueue::albumTouched, this,
            [this](const AlbumPtr& album, DownloadQueue::Changes) { emit albumChanged(album); });
}

}  // namespace vorna
