#include "download/HistoryWriter.h"

#include "core/Logger.h"
#include "model/AlbumModel.h"

#include <QPointer>

#include <qcorosignal.h>

#include <algorithm>

namespace vorna {

HistoryWriter::HistoryWriter(QObject* parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { runWrite(true); });
}

QString HistoryWriter::text(const AlbumPtr& album)
{
    auto it = cache_.find(album->id);
    if (it == cache_.end()) {
        ++serializations_;
        it = cache_.insert(album->id, Cached{album->toJson(), 0});
    }
    it->seen = started_;
    return it->text;
}

QCoro::Task<void> HistoryWriter::save(Collect collect, Write write)
{
    collect_ = std::move(collect);
    write_ = std::move(write);
    const quint64 target = started_ + 1;
    schedule();
    ++waiting_;
    while (completed_ < target)
        co_await qCoro(this, &HistoryWriter::written);
    --waiting_;
}

void HistoryWriter::schedule()
{
    if (timer_.isActive())
        return;
    qint64 waitMs = 0;
    if (sinceLastWrite_.isValid() && spacing_ > 0) {
        const qint64 dueNs = qint64(double(lastCostNs_) * spacing_);
        waitMs = std::max<qint64>(0, (dueNs - sinceLastWrite_.nsecsElapsed()) / 1000000);
    }
    timer_.start(int(waitMs));
}

void HistoryWriter::flush(bool notify)
{
    if (!timer_.isActive())
        return;
    timer_.stop();
    runWrite(notify);
}

QCoro::Task<void> HistoryWriter::runWrite(bool notify)
{
    if (!collect_ || !write_)
        co_return;
    QPointer<HistoryWriter> self(this);
    QElapsedTimer cost;
    cost.start();
    const quint64 generation = ++started_;
    try {
        const QStringList texts = collect_();
        // Albums no longer in the queue drop out of the cache.
        for (auto it = cache_.begin(); it != cache_.end();)
            it = it->seen == generation ? std::next(it) : cache_.erase(it);
        ++writes_;
        // The cost that counts is the store's: taking the value and, at the end of this turn,
        // encoding and writing the file. Album texts made above are a one-off per change.
        cost.start();
        QCoro::Task<void> task = write_(texts);
        sinceLastWrite_.start();
        QTimer::singleShot(0, this, [this, cost] { lastCostNs_ = cost.nsecsElapsed(); });
        if (!notify)
            co_return;  // the dropped task still runs to its end on its own
        co_await std::move(task);
    } catch (const std::exception& e) {
        // Waiting callers are released all the same: a save that cannot be made is not retried.
        getLogger(QStringLiteral("DownloadService"))->error(withError(QStringLiteral("History not saved"), e));
    }
    if (!self)
        co_return;
    completed_ = std::max(completed_, generation);
    if (notify)
        emit written(generation);
}

}  // namespace vorna
