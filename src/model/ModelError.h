#pragma once

#include <stdexcept>

namespace vorna {

// A stored album, track or goodie that cannot be read back. Reading is all or nothing.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vorna
