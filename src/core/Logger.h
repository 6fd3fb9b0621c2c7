#pragma once

#include <QString>

#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>

// spdlog formats QString arguments as UTF-8.
template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    template <typename Ctx>
    auto format(const QString& s, Ctx& ctx) const -> decltype(ctx.out())
    {
        const QByteArray utf8 = s.toUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(utf8.constData(), size_t(utf8.size())), ctx);
    }
};

namespace vorna {

using Logger = std::shared_ptr<spdlog::logger>;

// Our level names sit on spdlog's levels: FINEST=trace, FINER=debug, INFO=info,
// WARNING=warn, SEVERE=err.
namespace level {
constexpr auto finest = spdlog::level::trace;
constexpr auto finer = spdlog::level::debug;
constexpr auto info = spdlog::level::info;
constexpr auto warning = spdlog::level::warn;
constexpr auto severe = spdlog::level::err;
}  // namespace level

const char* levelName(spdlog::level::level_enum lvl);

// Sets up the two sinks (standard output and the rotating "logs.txt" in `logDirectory`) and routes
// Qt's own messages into the log. Without a directory only standard output is used.
void initLogger(const QString& logDirectory);

// Records below `lowest` no longer reach standard output; the log file still gets every record.
void setStandardOutputLevel(spdlog::level::level_enum lowest);

// The logger of that name; the same object for the same name. Usable before initLogger.
Logger getLogger(const QString& name);

// Attaches one more sink to every logger, present and future (used by the crash-report client).
void addLogSink(spdlog::sink_ptr sink);
void removeLogSink(const spdlog::sink_ptr& sink);

// A record's message with an error attached: the message, a line break, "### ", the error's type
// name, ": " and its text.
std::string withError(const QString& message, const QString& errorType, const QString& errorText);
std::string withError(const QString& message, const std::exception& error);
std::string withError(const QString& message, std::exception_ptr error);

// Same, followed by a line break and the current stack trace in terse form.
std::string withTrace(const std::string& message);

// The readable type name of an exception object.
QString errorTypeName(const std::exception& error);

// Log line layout: local time with milliseconds (and microseconds when not zero), level, name,
// " - ", message.
class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;
};

// "logs.txt" with its rotation: the size is checked when logging starts and after a record once
// `checkInterval` has passed since the last check; a file of at least `maxBytes` moves to .1
// (older copies to .2 and .3), and the fresh file starts with a "Rotated log." record. The file
// is closed after `idleClose` without records (see closeIfIdle). The clock is injectable for tests.
class LogFileSink final : public spdlog::sinks::sink {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        qint64 maxBytes = 10 * 1024 * 1024;
        std::chrono::milliseconds checkInterval = std::chrono::minutes(5);
        std::chrono::milliseconds idleClose = std::chrono::seconds(120);
        Clock clock = [] { return std::chrono::system_clock::now(); };
    };

    explicit LogFileSink(QString filePath);
    LogFileSink(QString filePath, Options options);
    ~LogFileSink() override;

    void log(const spdlog::details::log_msg& msg) override;
    void flush() override;
    void set_pattern(const std::string& pattern) override;
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override;

    // Closes the file when the last record is older than the idle time. Driven by a timer.
    void closeIfIdle();
    bool isOpen() const;
    QString filePath() const { return path_; }

private:
    struct Impl;
    QString path_;
    std::unique_ptr<Impl> d;
};

}  // namespace vorna
