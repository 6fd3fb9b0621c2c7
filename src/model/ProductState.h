#pragma once

#include <QString>

#include "model/ModelError.h"

namespace vorna {

// Life cycle of an album, a track or a goodie. Stored by name, so the order is free to change,
// but the names are not.
enum class ProductState {
    idle,
    downloading,
    downloaded,
    paused,
    pending,
    converting,
    converted,
    finished,
    canceled,
    error,
    inprogress,
};

class UnknownStateError : public ModelError {
public:
    using ModelError::ModelError;
};

// "idle", "downloading", ...
QString productStateName(ProductState state);

// The stored form: "ProductState.idle".
QString productStateText(ProductState state);

// Reads the stored form; throws UnknownStateError for a name that is not a state.
ProductState productStateFromText(const QString& text);

}  // namespace vorna
