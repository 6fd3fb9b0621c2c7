#include "convert/ConvertQueue.h"

#include "core/Detached.h"
#include "core/Leaving.h"
#include "core/Logger.h"

#include <QPointer>

namespace vorna {

void ConvertQueue::add(Task task)
{
    if (Leaving::active())
        return;
    pending_.push_back(std::move(task));
    if (!running_) {
        // Not awaited: it runs on by itself until the list is empty.
        running_ = true;
        detached(drain(), getLogger(QStringLiteral("DownloadService")), QStringLiteral("Conversions stopped"));
    }
}

void ConvertQueue::clear()
{
    pending_.clear();
}

QCoro::Task<> ConvertQueue::drain()
{
    const QPointer<ConvertQueue> self(this);
    while (!pending_.empty()) {
        Task task = std::move(pending_.front());
        pending_.pop_front();
        try {
            ConvertJob job = co_await task();
            if (!self)
                co_return;
            // FFmpeg was stopped, or may have been: whatever is at the output is not a track.
            if (Leaving::active()) {
                pending_.clear();
                break;
            }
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
