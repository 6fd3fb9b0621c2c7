/*
 * Builds named spdlog loggers that share one sink list, standard output first, with sinks added or
 * removed across that list and every existing logger under one mutex. LineFormatter lays out every
 * record as one line. LogFileSink writes those lines to a file it opens on demand, rotates by size
 * and closes when idle. initLogger attaches that sink once, with its idle timer, and routes Qt's
 * messages in.
 */
#include "core/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cxxabi.h>
#include <ctime>
#include <mutex>
#include <typeinfo>
#include <vector>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace vorna {

namespace {

// Held while a logger copies the shared list and while a sink is added or removed, so a logger
// created alongside addLogSink gets that sink exactly once.
std::mutex g_sinksMutex;
std::vector<spdlog::sink_ptr>& sharedSinks()
{
    // Built on first use with standard output as the only entry; setStandardOutputLevel depends on
    // it staying first, and addLogSink only appends.
    static std::vector<spdlog::sink_ptr> sinks = [] {
        auto out = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        out->set_formatter(std::make_unique<LineFormatter>());
        return std::vector<spdlog::sink_ptr>{out};
    }();
    return sinks;
}

void appendLine(spdlog::memory_buf_t& dest, std::string_view text)
{
    dest.append(text.data(), text.data() + text.size());
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const Logger log = getLogger(QStringLiteral("Qt"));
    spdlog::level::level_enum lvl = level::finer;
    switch (type) {
    case QtDebugMsg: lvl = level::finer; break;
    case QtInfoMsg: lvl = level::info; break;
    case QtWarningMsg: lvl = level::warning; break;
    case QtCriticalMsg:
    case QtFatalMsg: lvl = level::severe; break;
    }
    // Qt's uncategorised messages come with the category "default" and are logged without a
    // bracketed prefix.
    if (context.category && qstrcmp(context.category, "default") != 0)
        log->log(lvl, "[{}] {}", context.category, message);
    else
        log->log(lvl, "{}", message);
    // A fatal message reaches every sink before the process ends.
    if (type == QtFatalMsg)
        std::abort();
}

}  // namespace

const char* levelName(spdlog::level::level_enum lvl)
{
    switch (lvl) {
    case spdlog::level::trace: return "FINEST";
    case spdlog::level::debug: return "FINER";
    case spdlog::level::info: return "INFO";
    case spdlog::level::warn: return "WARNING";
    case spdlog::level::err: return "SEVERE";
    // critical, which has no constant of our own, appears as SHOUT; off and unknown values appear
    // as OFF.
    case spdlog::level::critical: return "SHOUT";
    default: return "OFF";
    }
}

void LineFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest)
{
    using namespace std::chrono;
    const auto since = msg.time.time_since_epoch();
    const auto secs = duration_cast<seconds>(since);
    // Before the epoch the casts truncate toward zero: at -1.5 s, secs is -1 and micros -500000,
    // which becomes 500000 here and makes the next line take one more second off, giving -2 s plus
    // 0.5 s.
    auto micros = duration_cast<microseconds>(since - secs).count();
    if (micros < 0)
        micros += 1000000;
    const std::time_t t = std::time_t(secs.count()) - (micros && since.count() < 0 ? 1 : 0);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char stamp[40];
    const int ms = int(micros / 1000);
    const int us = int(micros % 1000);
    int n = std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    // Microseconds are added only when some are left: 345678 µs gives ".345678", 345000 µs gives
    // ".345".
    if (us != 0)
        n += std::snprintf(stamp + n, sizeof stamp - size_t(n), "%03d", us);
    appendLine(dest, std::string_view(stamp, size_t(n)));
    dest.push_back(' ');
    appendLine(dest, levelName(msg.level));
    dest.push_back(' ');
    appendLine(dest, std::string_view(msg.logger_name.data(), msg.logger_name.size()));
    appendLine(dest, " - ");
    appendLine(dest, std::string_view(msg.payload.data(), msg.payload.size()));
    dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> LineFormatter::clone() const
{
    return std::make_unique<LineFormatter>();
}

// ---------------------------------------------------------------------------------------------

struct LogFileSink::Impl {
    Options options;
    std::mutex mutex;
    QFile file;
    LineFormatter formatter;
    std::chrono::system_clock::time_point lastRecord{};
    std::chrono::system_clock::time_point lastCheck{};

    bool open()
    {
        if (file.isOpen())
            return true;
        // Recreates the folder on every open and appends, so reopening after an idle close keeps
        // the earlier lines.
        QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
        return file.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    void close()
    {
        if (file.isOpen()) {
            file.flush();
            file.close();
        }
    }

    bool writeOnce(const spdlog::memory_buf_t& buf)
    {
        if (!open())
            return false;
        const qint64 written = file.write(buf.data(), qint64(buf.size()));
        return written == qint64(buf.size()) && file.flush();
    }

    // A failed write closes the file, opens it again and tries once more.
    void write(const spdlog::memory_buf_t& buf)
    {
        if (writeOnce(buf))
            return;
        // Closing makes the next attempt open the file again by name; if that attempt fails too,
        // the record is dropped without notice.
        close();
        writeOnce(buf);
    }

    void rotateIfDue(std::chrono::system_clock::time_point now)
    {
        lastCheck = now;
        const QString base = file.fileName();
        const QFileInfo info(base);
        if (!info.exists() || info.size() < options.maxBytes)
            return;
        close();
        auto numbered = [&](int n) { return n == 0 ? base : base + QLatin1Char('.') + QString::number(n); };
        // Shifts from the oldest down: .2 to .3, .1 to .2, then the file to .1, removing each
        // target first because QFile::rename does not overwrite; what was in .3 is lost.
        for (int n = 2; n >= 0; --n) {
            if (QFile::exists(numbered(n))) {
                QFile::remove(numbered(n + 1));
                QFile::rename(numbered(n), numbered(n + 1));
            }
        }
        // The marker goes through write(), which opens the base name again, and it counts as a
        // record for the idle close.
        spdlog::details::log_msg rotated(spdlog::source_loc{}, "_", spdlog::level::info, "Rotated log.");
        rotated.time = now;
        spdlog::memory_buf_t buf;
        formatter.format(rotated, buf);
        write(buf);
        lastRecord = now;
    }
};

LogFileSink::LogFileSink(QString filePath) : LogFileSink(std::move(filePath), Options{}) {}

LogFileSink::LogFileSink(QString filePath, Options options) : path_(std::move(filePath)), d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    d->file.setFileName(path_);
    std::lock_guard lock(d->mutex);
    // The size is checked as soon as the sink exists, so an oversized file already on disk is
    // rotated before the first record.
    d->rotateIfDue(d->options.clock());
}

LogFileSink::~LogFileSink()
{
    std::lock_guard lock(d->mutex);
    d->close();
}

void LogFileSink::log(const spdlog::details::log_msg& msg)
{
    spdlog::memory_buf_t buf;
    d->formatter.format(msg, buf);
    std::lock_guard lock(d->mutex);
    d->write(buf);
    const auto now = d->options.clock();
    d->lastRecord = now;
    // Size is checked at most once per checkInterval, so the file can pass maxBytes by whatever is
    // logged in between, up to five minutes' worth with the defaults.
    if (now - d->lastCheck >= d->options.checkInterval)
        d->rotateIfDue(now);
}

void LogFileSink::flush()
{
    std::lock_guard lock(d->mutex);
    if (d->file.isOpen())
        d->file.flush();
}

// Both are ignored, so the file keeps LineFormatter's layout whatever is set on the sink.
void LogFileSink::set_pattern(const std::string&) {}
void LogFileSink::set_formatter(std::unique_ptr<spdlog::formatter>) {}

void LogFileSink::closeIfIdle()
{
    std::lock_guard lock(d->mutex);
    // With the 120 s default and the five-second timer from initLogger, the file closes between
    // 120 and 125 s after the last record; the next record reopens it.
    if (d->file.isOpen() && d->options.clock() - d->lastRecord >= d->options.idleClose)
        d->close();
}

bool LogFileSink::isOpen() const
{
    std::lock_guard lock(d->mutex);
    return d->file.isOpen();
}

// ---------------------------------------------------------------------------------------------

void initLogger(const QString& logDirectory)
{
    static std::shared_ptr<LogFileSink> fileSink;
    // Only the first call with a directory creates the file sink; later calls, or an empty
    // directory, still set the level and the Qt handler.
    if (!logDirectory.isEmpty() && !fileSink) {
        fileSink = std::make_shared<LogFileSink>(QDir(logDirectory).filePath(QStringLiteral("logs.txt")));
        addLogSink(fileSink);
        // The timer is parented to the application and exists only when one does; without it the
        // file is never closed for idleness.
        if (QCoreApplication::instance()) {
            auto* timer = new QTimer(QCoreApplication::instance());
            timer->setInterval(std::chrono::seconds(5));
            QObject::connect(timer, &QTimer::timeout, [] { fileSink->closeIfIdle(); });
            timer->start();
        }
    }
    spdlog::set_level(spdlog::level::trace);
    qInstallMessageHandler(qtMessageHandler);
}

void setStandardOutputLevel(spdlog::level::level_enum lowest)
{
    std::lock_guard lock(g_sinksMutex);
    // The first shared sink is standard output; the others (file, crash reports) keep theirs.
    sharedSinks().front()->set_level(lowest);
}

Logger getLogger(const QString& name)
{
    const std::string key = name.toStdString();
    std::lock_guard lock(g_sinksMutex);
    if (auto existing = spdlog::get(key))
        return existing;
    auto& sinks = sharedSinks();
    // A new logger starts with a copy of the shared list and hears of later sinks through
    // addLogSink.
    auto logger = std::make_shared<spdlog::logger>(key, sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::trace);
    // Every record is flushed at once, so nothing is left waiting in a buffer.
    logger->flush_on(spdlog::level::trace);
    spdlog::register_logger(logger);
    return logger;
}

void addLogSink(spdlog::sink_ptr sink)
{
    std::lock_guard lock(g_sinksMutex);
    sharedSinks().push_back(sink);
    spdlog::apply_all([&](const Logger& logger) { logger->sinks().push_back(sink); });
}

void removeLogSink(const spdlog::sink_ptr& sink)
{
    std::lock_guard lock(g_sinksMutex);
    auto drop = [&](std::vector<spdlog::sink_ptr>& v) { std::erase(v, sink); };
    drop(sharedSinks());
    spdlog::apply_all([&](const Logger& logger) { drop(logger->sinks()); });
}

QString errorTypeName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails; the buffer __cxa_demangle allocates is
    // released with free.
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

std::string withError(const QString& message, const QString& errorType, const QString& errorText)
{
    // Example: "Saving failed", "std::runtime_error" and "disk full" give "Saving failed", a line
    // break, then "### std::runtime_error: disk full".
    return (message + QStringLiteral("\n### ") + errorType + QStringLiteral(": ") + errorText).toStdString();
}

std::string withError(const QString& message, const std::exception& error)
{
    return withError(message, errorTypeName(error), QString::fromUtf8(error.what()));
}

std::string withError(const QString& message, std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return withError(message, e);
    } catch (...) {
    }
    return withError(message, QStringLiteral("unknown"), QStringLiteral("unknown error"));
}

std::string withTrace(const std::string& message)
{
#if defined(__GLIBC__)
    void* frames[32];
    const int count = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, count);
    std::string out = message;
    // Starts at 1 to leave out withTrace's own frame, numbering the caller #0; at most 31 frames
    // follow.
    for (int i = 1; symbols && i < count; ++i) {
        out += "\n#";
        out += std::to_string(i - 1);
        out += ' ';
        out += symbols[i];
    }
    std::free(symbols);
    return out;
#else
    return message;
#endif
}

}  // namespace vorna
