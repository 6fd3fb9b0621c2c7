#pragma once

#include "core/Logger.h"

#include <QString>

#include <functional>

#include <qcorotask.h>

namespace vorna {

// Runs `task` to its end while nobody waits for it. Whatever it throws is caught here: logged at
// SEVERE on `log` as `what`, then `onFailure` runs (to leave whatever the task was working on in
// a final state). Every coroutine the program starts without waiting goes through here, so that
// no failure disappears with a discarded task.
void detached(QCoro::Task<void> task, Logger log, QString what, std::function<void()> onFailure = {});

}  // namespace vorna
