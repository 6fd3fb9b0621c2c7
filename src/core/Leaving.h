#pragma once

#include "core/Logger.h"

#include <QObject>

#include <chrono>
#include <functional>

#include <qcorotask.h>

namespace vorna {

// Once the program has begun to leave, work that would outlive it ends early: child processes
// are stopped, and what finishes afterwards is not recorded, so the queue keeps those tracks as
// they were and the next start does them again. Left running, a converter would go on writing
// into the music folder after we are gone, and a later start would write the same file beside it.
class Leaving : public QObject {
    Q_OBJECT
public:
    static Leaving& instance();
    static bool active() { return instance().active_; }
    // Idempotent; `begun` is emitted once.
    static void begin();

    // How long the way out waits for the work in flight to end: stopped processes, a tagging
    // and a store write end well within it; a store request that hangs is not worth a window
    // that will not close.
    static constexpr std::chrono::milliseconds settleLimit{2000};

    // Waits, at most that long, for the detached tasks to end, those `excused` counts apart (see
    // detachedSettled); what is still running then is named on `log`, and the way out goes on.
    static QCoro::Task<void> settle(Logger log, std::function<int()> excused);

signals:
    void begun();

private:
    bool active_ = false;
};

}  // namespace vorna
