#include "ui/lists/StateLabels.h"

namespace vorna::ui {

StateLabel stateLabel(ProductState state)
{
    // The colours are the state's own and stay the same in the light and dark themes.
    switch (state) {
    case ProductState::downloading: return {QT_TRID_NOOP("state_downloading"), QColor(0xFFD17E00u)};
    case ProductState::downloaded: return {QT_TRID_NOOP("state_downloaded"), QColor(0xFFD17E00u)};
    // A converting album has its bytes; the conversion is not told apart on screen.
    case ProductState::converting: return {QT_TRID_NOOP("state_downloaded"), QColor(0xFFD17E00u)};
    case ProductState::paused: return {QT_TRID_NOOP("state_paused"), QColor(0xFF0070EFu)};
    case ProductState::pending: return {QT_TRID_NOOP("state_queued"), QColor(0xFF000000u)};
    case ProductState::finished: return {QT_TRID_NOOP("state_ready"), QColor(0xFF228C69u)};
    case ProductState::canceled: return {QT_TRID_NOOP("state_canceled"), QColor(0xFF000000u)};
    case ProductState::error: return {QT_TRID_NOOP("state_error"), QColor(0xFFF44336u)};
    case ProductState::inprogress: return {QT_TRID_NOOP("state_in_progress"), QColor(0xFFD17E00u)};
    case ProductState::idle:
    case ProductState::converted: break;
    }
    return {nullptr, QColor()};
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

}  // namespace vorna::ui
