#pragma once

#include "model/ModelTypes.h"
#include "model/ProductState.h"
#include "ui/theme/AppColor.h"

#include <QString>

namespace vorna {
class DownloadQueue;
}

namespace vorna::ui {

// How a state reads in the lists: the text key of its label (empty for the states that show no
// label, idle and converted) and the theme role of its dot's colour.
struct StateLabel {
    const char* key;  // a text id, or nullptr
    AppColor::Role color;
};

StateLabel stateLabel(ProductState state);

// True for the states whose bytes are all on disk (the album progress counts them as done).
bool isTransferDone(ProductState state);

// The share of the album's bytes on disk, 0.0 to 1.0: weighted by the track sizes when they are
// known, a plain average of the tracks otherwise.
double albumProgress(const DownloadQueue& queue, const AlbumModel& album);

}  // namespace vorna::ui
