/*
 * Captures log records into a string list through an spdlog sink that is registered with the
 * program's logger while the capture lives. Readers copy or clear the list under the sink's own
 * mutex, the same one base_sink holds while calling sink_it_, so records logged from other threads
 * do not interleave with reads.
 */
#include "LogCapture.h"

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include <mutex>

namespace vorna::test {

struct LogCapture::Sink final : spdlog::sinks::base_sink<std::mutex> {
    QStringList lines;
    std::mutex& lock() { return mutex_; }

protected:
    // base_sink calls this with its mutex already held, so appending needs no lock of its own.
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        lines << QStringLiteral("%1 %2 - %3")
                     .arg(QString::fromLatin1(levelName(msg.level)),
                          QString::fromUtf8(msg.logger_name.data(), qsizetype(msg.logger_name.size())),
                          QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size())));
    }
    // Records live only in memory, so flushing has nothing to do.
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>())
{
    addLogSink(sink_);
}

LogCapture::~LogCapture()
{
    removeLogSink(sink_);
}

QStringList LogCapture::lines() const
{
    std::lock_guard guard(sink_->lock());
    return sink_->lines;
}

int LogCapture::count(const QString& line) const
{
    return int(lines().count(line));
}

int LogCapture::countContaining(const QString& part) const
{
    int n = 0;
    // Works on a copy taken under the lock, so records logged while the loop runs are not counted.
    for (const QString& l : lines())
        if (l.contains(part))
            ++n;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard guard(sink_->lock());
    sink_->lines.clear();
}

}  // namespace vorna::test
