#include "core/Leaving.h"

namespace vorna {

Leaving& Leaving::instance()
{
    static Leaving leaving;
    return leaving;
}

void Leaving::begin()
{
    Leaving& self = instance();
    if (self.active_)
        return;
    self.active_ = true;
    emit self.begun();
}

}  // namespace vorna
