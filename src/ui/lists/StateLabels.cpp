#include "ui/lists/StateLabels.h"

#include "download/DownloadQueue.h"
#include "model/AlbumModel.h"

namespace vorna::ui {

StateLabel stateLabel(ProductState state)
{
    switch (state) {
    case ProductState::downloading: return {QT_TRID_NOOP("state_downloading"), AppColor::stateActive};
    case ProductState::downloaded: return {QT_TRID_NOOP("state_downloaded"), AppColor::stateActive};
    // A converting album has its bytes; the conversion is not told apart on screen.
    case ProductState::converting: return {QT_TRID_NOOP("state_downloaded"), AppColor::stateActive};
    case ProductState::paused: return {QT_TRID_NOOP("state_paused"), AppColor::statePaused};
    case ProductState::pending: return {QT_TRID_NOOP("state_queued"), AppColor::stateQueued};
    case ProductState::finished: return {QT_TRID_NOOP("state_ready"), AppColor::stateReady};
    case ProductState::canceled: return {QT_TRID_NOOP("state_canceled"), AppColor::stateCanceled};
    case ProductState::error: return {QT_TRID_NOOP("state_error"), AppColor::stateError};
    case ProductState::inprogress: return {QT_TRID_NOOP("state_in_progress"), AppColor::stateActive};
    case ProductState::idle:
    case ProductState::converted: break;
    }
    return {nullptr, AppColor::stateQueued};
}

bool isTransferDone(ProductState state)
{
    switch (state) {
    case ProductState::downloaded:
    case ProductState::converting:
    case ProductState::converted:
    case ProductState::finished: return true;
    default: return false;
    }
}

double albumProgress(const DownloadQueue& queue, const AlbumModel& album)
{
    double done = 0;
    double total = 0;
    double share = 0;
    for (const TrackPtr& track : album.tracks) {
        double p = 0;
        if (isTransferDone(track->currentState))
            p = 1;
        else if (track->currentState == ProductState::downloading)
            p = queue.trackProgress(album.id, track->trackId);
        share += p;
        bool ok = false;
        const double bytes = track->size.value_or(QString()).toDouble(&ok);
        if (ok && bytes > 0) {
            done += p * bytes;
            total += bytes;
        }
    }
    if (album.tracks.isEmpty())
        return isTransferDone(album.currentState) ? 1.0 : 0.0;
    if (total > 0)
        return done / total;
    return share / double(album.tracks.size());
}

}  // namespace vorna::ui
