#include "core/Detached.h"

#include <QElapsedTimer>

#include <qcorotimer.h>

#include <exception>
#include <stdexcept>

namespace vorna {

namespace {

// Detached tasks start and end on the main thread only.
int g_inFlight = 0;

struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

QCoro::Task<void> guard(QCoro::Task<void> task, Logger log, QString what, std::function<void()> onFailure)
{
    const InFlight counted;
    bool failed = false;
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        log->error(withError(what, e));
        failed = true;
    } catch (...) {
        log->error(withError(what, std::runtime_error("unknown error")));
        failed = true;
    }
    if (!failed || !onFailure)
        co_return;
    try {
        onFailure();
    } catch (const std::exception& e) {
        log->error(withError(QStringLiteral("Cleaning up after a failure failed"), e));
    }
}

}  // namespace

void detached(QCoro::Task<void> task, Logger log, QString what, std::function<void()> onFailure)
{
    // The guard starts at once and runs on by itself; dropping its handle does not stop it.
    guard(std::move(task), std::move(log), std::move(what), std::move(onFailure));
}

int detachedInFlight()
{
    return g_inFlight;
}

QCoro::Task<bool> detachedSettled(std::chrono::milliseconds limit, std::function<int()> excused)
{
    // Polled: the tasks end from many places, and this runs once, on the way out. A task starts
    // before detached() has it, and is counted from its first suspension: the first look is
    // taken after one, so that a caller inside detached() is among the counted by then.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        if (g_inFlight <= (excused ? excused() : 0))
            co_return true;
        if (waited.elapsed() >= limit.count())
            co_return false;
    }
}

}  // namespace vorna
