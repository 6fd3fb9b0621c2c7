#include "core/Leaving.h"

#include "core/Detached.h"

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

QCoro::Task<void> Leaving::settle(Logger log, std::function<int()> excused)
{
    // Named, not a temporary: g++ 12 may destroy temporaries of a co_await expression twice.
    QCoro::Task<bool> settling = detachedSettled(settleLimit, excused);
    if (!co_await settling)
        log->warn("Leaving with {} task(s) still running", detachedInFlight() - (excused ? excused() : 0));
}

}  // namespace vorna
