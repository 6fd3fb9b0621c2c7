#include "core/Detached.h"

#include <exception>
#include <stdexcept>

namespace vorna {

namespace {

QCoro::Task<void> guard(QCoro::Task<void> task, Logger log, QString what, std::function<void()> onFailure)
{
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

}  // namespace vorna
