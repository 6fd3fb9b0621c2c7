#pragma once

#include "model/ProductState.h"

#include <QColor>
#include <QString>

namespace vorna::ui {

// How a state reads in the lists: the text key of its label (empty for the states that show no
// label, idle and converted) and the colour of its dot.
struct StateLabel {
    const char* key;  // a text id, or nullptr
    QColor color;
};

StateLabel stateLabel(ProductState state);

// True for the states whose bytes are all on disk (the album progress counts them as done).
bool isTransferDone(ProductState state);

}  // namespace vorna::ui
