#pragma once

#include "core/Logger.h"

#include <QString>

#include <chrono>
#include <functional>

#include <qcorotask.h>

namespace vorna {

// Runs `task` to its end while nobody waits for it. Whatever it throws is caught here: logged at
// SEVERE on `log` as `what`, then `onFailure` runs (to leave whatever the task was working on in
// a final state). Every coroutine the program starts without waiting goes through here, so that
// no failure disappears with a discarded task.
void detached(QCoro::Task<void> task, Logger log, QString what, std::function<void()> onFailure = {});

// How many of those tasks have not ended yet.
int detachedInFlight();

// Lets the event loop run until every task started through detached() has ended, or `limit` has
// passed; true when they all ended. A task still suspended when the loop stops is never resumed:
// its frame, and whatever it holds (a child process, an open file), stays behind. `excused`
// tells how many of the counted tasks not to wait for: the caller's own, and those waiting for
// an answer nobody will give any more. The loop turns at least once before the first look.
QCoro::Task<bool> detachedSettled(std::chrono::milliseconds limit, std::function<int()> excused = {});

}  // namespace vorna
