#pragma once

#include "convert/AudioConvertService.h"

#include <QObject>

#include <qcorotask.h>

#include <deque>
#include <functional>

namespace vorna {

// Runs conversion tasks strictly one after the other, in the order they were added, and
// publishes each finished job on `converted`.
class ConvertQueue : public QObject {
    Q_OBJECT
public:
    using Task = std::function<QCoro::Task<ConvertJob>()>;

    using QObject::QObject;

    // Draining starts at once when the queue is idle; otherwise the task waits its turn.
    void add(Task task);
    // Drops the waiting tasks; the running one goes on and is still published.
    void clear();

    bool running() const { return running_; }
    int pendingCount() const { return int(pending_.size()); }

signals:
    void converted(const vorna::ConvertJob& job);

private:
    QCoro::Task<> drain();

    std::deque<Task> pending_;
    bool running_ = false;
};

}  // namespace vorna
