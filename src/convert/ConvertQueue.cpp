#include "convert/ConvertQueue.h"

#include "core/Logger.h"

#include <QPointer>

namespace vorna {

void ConvertQueue::add(Task task)
{
    pending_.push_back(std::move(task));
    if (!running_)
        drain();  // not awaited: it runs on by itself until the list is empty
}

void ConvertQueue::clear()
{
    pending_.clear();
}

QCoro::Task<> ConvertQueue::drain()
{
    running_ = true;
    const QPointer<ConvertQueue> self(this);
    while (!pending_.empty()) {
        Task task = std::move(pending_.front());
        pending_.pop_front();
        try {
            ConvertJob job = co_await task();
            if (!self)
                co_return;
            emit converted(job);
        } catch (const std::exception& e) {
            // A task that throws has no job to publish; the ones behind it still run.
            getLogger(QStringLiteral("DownloadService"))->error(withError(QStringLiteral("Conversion task failed"), e));
        } catch (...) {
            getLogger(QStringLiteral("DownloadService"))->error("Conversion task failed with an unknown error");
        }
        if (!self)
            co_return;
    }
    running_ = false;
}

}  // namespace vorna
