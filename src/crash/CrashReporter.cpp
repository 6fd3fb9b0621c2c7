/*
 * Turns log records and HTTP requests from any thread into crash-report envelopes. A spdlog sink
 * and an HTTP hook capture the data on the thread where it arises and post it through a shared
 * Gate as queued calls onto the reporter's thread. There, handleRecord builds and sends an event
 * carrying the breadcrumbs gathered so far, and handleHttp only adds a breadcrumb. When inFlight_
 * and the gate's queued count both drop to zero, idle is emitted, and flush() waits on that
 * signal. A thread-local busy flag keeps the reporter's own activity from being reported.
 */
#include "crash/CrashReporter.h"

#include "core/HttpBreadcrumbs.h"
#include "core/NetworkAccess.h"
#include "core/Logger.h"
#include "platform/PlatformQt.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUuid>

#include <qcorosignal.h>

#include <spdlog/sinks/sink.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#endif

namespace vorna {

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kOwnLogger = "CrashReporter";
// backtrace fills at most this many frames per record.
constexpr int kMaxFrames = 48;

// Set while this thread is inside the reporter's own work. Anything logged meanwhile (a Qt
// warning from the network stack, say) is about our sending and must not be sent in turn.
thread_local bool t_busy = false;

// Restores the previous value on exit instead of clearing it, so a nested scope leaves an outer
// scope still marked busy.
struct BusyScope {
    bool previous = t_busy;
    BusyScope() { t_busy = true; }
    ~BusyScope() { t_busy = previous; }
};

// spdlog's critical level, and any level not listed, falls to the default and reads "fatal".
const char* sentryLevel(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return "debug";
    case spdlog::level::info: return "info";
    case spdlog::level::warn: return "warning";
    case spdlog::level::err: return "error";
    default: return "fatal";
    }
}

std::string isoTime(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::string str(const QString& text)
{
    return text.toStdString();
}

QString newId()
{
    // Id128 gives the 32 hex digits without braces or dashes.
    return QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

struct CrashReporter::Record {
    spdlog::level::level_enum level = spdlog::level::info;
    QString logger;
    QString message;
    QDateTime time;
    quint64 threadId = 0;
    std::vector<void*> frames;
};

// What the sink and the HTTP hook, on any thread, share with the reporter: the reporter is
// reached only under the mutex, and the destructor clears it under the same mutex, so nothing is
// posted to a reporter that is going away.
struct CrashReporter::Gate {
    // Held by post() while it reads target and queues a call, and by the destructor while it
    // clears target.
    std::mutex mutex;
    CrashReporter* target = nullptr;
    // Calls posted but not yet run. Each posted lambda decrements it first, and flush and the idle
    // checks read it together with inFlight_.
    std::atomic<int> queued{0};

    template <typename F>
    void post(F&& call)
    {
        std::lock_guard lock(mutex);
        if (!target)
            return;
        // Incremented before the call is queued, so an idle check on the reporter's thread cannot
        // see zero while this call is still on its way.
        ++queued;
        QMetaObject::invokeMethod(target, std::forward<F>(call), Qt::QueuedConnection);
    }
};

class CrashReporter::LogSink final : public spdlog::sinks::sink {
public:
    LogSink(std::shared_ptr<Gate> gate, bool withStack)
        : gate_(std::move(gate))
        , withStack_(withStack)
    {
    }

    void log(const spdlog::details::log_msg& msg) override
    {
        // Skips trace and debug records, the off sentinel, and anything logged while this thread
        // is already inside the reporter.
        if (msg.level < spdlog::level::info || msg.level >= spdlog::level::off || t_busy)
            return;
        // Records from the reporter's own logger are skipped on any thread, so delivery warnings
        // never become events.
        if (std::string_view(msg.logger_name.data(), msg.logger_name.size()) == kOwnLogger)
            return;
        BusyScope busy;
        auto record = std::make_shared<Record>();
        record->level = msg.level;
        record->logger = QString::fromUtf8(msg.logger_name.data(), qsizetype(msg.logger_name.size()));
        record->message = QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size()));
        record->time = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(msg.time.time_since_epoch()).count(), Qt::UTC);
        record->threadId = quint64(msg.thread_id);
#if defined(__GLIBC__)
        // The stack has to be taken here, on the logging thread; symbols are looked up later.
        if (withStack_) {
            record->frames.resize(kMaxFrames);
            // backtrace returns the number of frames it captured, and the vector shrinks to that
            // number.
            record->frames.resize(size_t(backtrace(record->frames.data(), kMaxFrames)));
        }
#endif
        // The lambda holds its own reference to the gate. The target check inside covers a
        // destructor that started after the call was queued.
        const std::shared_ptr<Gate> gate = gate_;
        gate_->post([gate, record] {
            --gate->queued;
            if (gate->target)
                gate->target->handleRecord(record);
        });
    }

    // Records keep the raw payload and nothing is buffered, so flushing and formatting have
    // nothing to do.
    void flush() override {}
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

private:
    std::shared_ptr<Gate> gate_;
    bool withStack_;
};

QString CrashReporter::loggerName()
{
    return QString::fromLatin1(kOwnLogger);
}

CrashReporter::CrashReporter(CrashReporterOptions options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , dsn_(CrashReportDsn::parse(options_.dsn))
    , scrubber_(options_.homePath.isEmpty() ? QDir::homePath() : options_.homePath)
{
    // Without a usable address nothing else is set up: no network manager, sink or hook. The
    // destructor and flush check for this case through dsn_ and gate_.
    if (!dsn_) {
        // An empty address simply turns reports off without a warning; only a non-empty one that
        // fails to parse is logged.
        if (!options_.dsn.trimmed().isEmpty())
            getLogger(loggerName())->warn("Crash reports are off: the project address is not usable");
        return;
    }
    osName_ = vorna::osName();
    osVersion_ = osVersionText();
    network_ = NetworkAccess::create(this);
    gate_ = std::make_shared<Gate>();
    gate_->target = this;
    sink_ = std::make_shared<LogSink>(gate_, options_.attachStacktrace);
    addLogSink(sink_);

    // The hook holds only a weak pointer, so once the reporter and its gate are gone, a late hook
    // call finds nothing and returns.
    std::weak_ptr<Gate> weakGate = gate_;
    setHttpBreadcrumbHook([weakGate](const QString& method, const QUrl& url, int status) {
        const auto gate = weakGate.lock();
        if (!gate)
            return;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        gate->post([gate, method, url, status, now] {
            --gate->queued;
            if (gate->target)
                gate->target->handleHttp(method, url, status, now);
        });
    });
}

CrashReporter::~CrashReporter()
{
    if (!dsn_)
        return;
    // Sink and hook are detached first so that no new work starts. Target is then cleared under
    // the mutex, so calls already inside post() either finish queuing first or see null, and
    // queued lambdas that run later also see null.
    setHttpBreadcrumbHook({});
    removeLogSink(sink_);
    {
        std::lock_guard lock(gate_->mutex);
        gate_->target = nullptr;
    }
    // Replies still running would report back into a half-destroyed object.
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>()) {
        reply->disconnect(this);
        reply->abort();
    }
    // Deleted here, ahead of QObject's cleanup of children, so the replies and the manager are
    // gone while the reporter's members are still intact.
    delete network_;
    network_ = nullptr;
}

QCoro::Task<bool> CrashReporter::flush(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A loop because idle can fire while more work is still queued. Each pass waits only for the
    // time left: with a 2 s timeout and 1.5 s already spent, it waits 500 ms. Without a gate (no
    // usable address) the result is true at once.
    while (gate_ && (inFlight_ > 0 || gate_->queued > 0)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            co_return false;
        // QCoro's signal wait with a timeout yields an empty value when the time runs out, which
        // ends the flush with false.
        const auto emitted = co_await qCoro(this, &CrashReporter::idle, left);
        if (!emitted)
            co_return false;
    }
    co_return true;
}

void CrashReporter::handleRecord(const std::shared_ptr<Record>& record)
{
    BusyScope busy;
    // Only the message text goes through the scrubber; the logger name is sent as it is.
    const QString message = scrubber_.scrubText(record->message);
    const QString eventId = newId();
    // The event carries the breadcrumbs of the records before it, then joins them itself.
    send(eventId, buildEvent(*record, eventId, message));
    addBreadcrumb(json{{"timestamp", isoTime(record->time)},
                       {"type", "default"},
                       {"category", str(record->logger)},
                       {"level", sentryLevel(record->level)},
                       {"message", str(message)}});
    // Also reached when send() dropped the event, so a waiting flush still wakes up.
    if (inFlight_ == 0 && gate_->queued == 0)
        emit idle();
}

void CrashReporter::handleHttp(const QString& method, const QUrl& url, int status, const QDateTime& time)
{
    BusyScope busy;
    json data{{"method", str(method)}, {"url", str(scrubber_.scrubUrl(url))}};
    if (status > 0)
        data["status_code"] = status;
    // 503, or a status of 0 or less as when no HTTP answer came, gives "error"; 404 gives
    // "warning"; 200 gives "info".
    const char* level = status >= 500 || status <= 0 ? "error" : status >= 400 ? "warning" : "info";
    addBreadcrumb(json{{"timestamp", isoTime(time)}, {"type", "http"}, {"category", "http"}, {"level", level}, {"data", data}});
    if (inFlight_ == 0 && gate_->queued == 0)
        emit idle();
}

void CrashReporter::addBreadcrumb(json crumb)
{
    breadcrumbs_.push_back(std::move(crumb));
    // The oldest crumbs go first, keeping at most maxBreadcrumbs; a limit of zero or less keeps
    // none.
    while (int(breadcrumbs_.size()) > options_.maxBreadcrumbs)
        breadcrumbs_.pop_front();
}

json CrashReporter::buildEvent(const Record& record, const QString& eventId, const QString& message) const
{
    // ordered_json keeps these keys in the order they are written here.
    json event{
        {"event_id", str(eventId)},
        {"timestamp", isoTime(record.time)},
        {"platform", "native"},
        {"level", sentryLevel(record.level)},
        {"logger", str(record.logger)},
        {"message", {{"formatted", str(message)}}},
        {"release", str(options_.release)},
        {"environment", str(options_.environment)},
        {"sdk", {{"name", "vorna-downloader"}, {"version", "1.0"}}},
        {"contexts", {{"os", {{"name", str(osName_)}, {"version", str(osVersion_)}}}}},
    };
    json crumbs = json::array();
    for (const json& crumb : breadcrumbs_)
        crumbs.push_back(crumb);
    event["breadcrumbs"] = {{"values", std::move(crumbs)}};

#if defined(__GLIBC__)
    if (!record.frames.empty()) {
        // One block for all the strings, released once below. When it is null, every frame carries
        // only its address.
        char** symbols = backtrace_symbols(record.frames.data(), int(record.frames.size()));
        json frames = json::array();
        // Frame 0 is the sink itself, and the next ones belong to the logging library.
        bool leading = true;
        // Starting at 1 skips the sink's own frame.
        for (size_t i = 1; i < record.frames.size(); ++i) {
            const QString symbol = symbols ? QString::fromLocal8Bit(symbols[i]) : QString();
            // "module(mangled+0xoffset) [0xaddress]"
            const qsizetype open = symbol.indexOf(QLatin1Char('('));
            const qsizetype plus = symbol.indexOf(QLatin1Char('+'), open);
            const QString module = open > 0 ? symbol.left(open) : QString();
            // For "app(_Z3runv+0x1c)" the module is "app" and the mangled name is "_Z3runv".
            const QString mangled = open >= 0 && plus > open ? symbol.mid(open + 1, plus - open - 1) : QString();
            // Only the unbroken run of spdlog frames at the top is skipped; once another frame has
            // appeared, later spdlog frames are kept.
            if (leading && (mangled.contains(QLatin1String("spdlog")) || module.contains(QLatin1String("spdlog"))))
                continue;
            leading = false;
            json frame{{"instruction_addr", "0x" + QString::number(quintptr(record.frames[i]), 16).toStdString()}};
            if (!module.isEmpty())
                frame["package"] = str(scrubber_.scrubText(module));
            if (!mangled.isEmpty()) {
                int status = 0;
                char* demangled = abi::__cxa_demangle(mangled.toLatin1().constData(), nullptr, nullptr, &status);
                // Status 0 means the demangling worked; otherwise, as for a plain C symbol, the
                // raw name is used. The demangler allocates with malloc, hence the free.
                frame["function"] = status == 0 && demangled ? std::string(demangled) : str(mangled);
                std::free(demangled);
            }
            frames.push_back(std::move(frame));
        }
        std::free(symbols);
        // The service wants the outermost call first.
        std::reverse(frames.begin(), frames.end());
        // Only the logging thread's own stack: the others are not at hand without stopping them.
        event["threads"] = {{"values", json::array({json{{"id", record.threadId},
                                                          {"current", true},
                                                          {"crashed", false},
                                                          {"stacktrace", {{"frames", std::move(frames)}}}}})}};
    }
#endif
    return event;
}

void CrashReporter::send(const QString& eventId, const json& event)
{
    // During a 429 pause, or while maxEnvelopesInFlight replies are already out, the event is not
    // queued; it is lost and only dropped_ grows.
    if (std::chrono::steady_clock::now() < pausedUntil_ || inFlight_ >= options_.maxEnvelopesInFlight) {
        ++dropped_;
        return;
    }
    // replace puts a replacement character in place of invalid UTF-8 instead of throwing.
    const std::string payload = event.dump(-1, ' ', false, json::error_handler_t::replace);
    const json header{{"event_id", str(eventId)},
                      {"dsn", str(dsn_->publicDsn())},
                      {"sent_at", isoTime(QDateTime::currentDateTimeUtc())}};
    // The byte count of the payload, which the envelope format uses to find where the item ends.
    const json itemHeader{{"type", "event"}, {"length", payload.size()}};
    // Three lines, each ending in a newline: envelope header, item header, payload.
    QByteArray body = QByteArray::fromStdString(header.dump());
    body += '\n';
    body += QByteArray::fromStdString(itemHeader.dump());
    body += '\n';
    body += QByteArray::fromStdString(payload);
    body += '\n';

    QNetworkRequest request(dsn_->envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("vorna-downloader/1.0"));
    request.setRawHeader("X-Sentry-Auth", dsn_->authHeader());
    // Qt aborts the request after 30 s without any data.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->post(request, body);
    // Counted as soon as the request is posted, so the decrement in the finished handler balances
    // it.
    ++inFlight_;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        BusyScope busy;
        // deleteLater, because the reply is still emitting finished.
        reply->deleteLater();
        --inFlight_;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 429) {
            // The service asks for a pause; events until then are dropped, as it expects.
            bool ok = false;
            // Only a number of seconds is read; a date, a missing header or zero gives 60 s.
            int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
            if (!ok || seconds <= 0)
                seconds = 60;
            pausedUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        }
        const auto log = getLogger(loggerName());
        if (status >= 200 && status < 300) {
            // Cleared on success, so the next failure is warned about again.
            failing_ = false;
        } else if (!failing_) {
            // Only the first of a run of failures is worth a line in the log file.
            failing_ = true;
            log->warn("Crash report not delivered: {}", status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
        } else {
            log->debug("Crash report not delivered: {}", status > 0 ? QStringLiteral("HTTP %1").arg(status) : reply->errorString());
        }
        emit envelopeFinished(status);
        // The same idle check as in the handlers, reached when the last reply comes back.
        if (inFlight_ == 0 && gate_->queued == 0)
            emit idle();
    });
}

QString crashReportRelease(const QString& version)
{
    return QStringLiteral("vorna-downloader@") + version;
}

std::unique_ptr<CrashReporter> setupCrashReporting(const QString& dsn, const QString& version)
{
    // An empty address gives no reporter object at all.
    if (dsn.trimmed().isEmpty())
        return nullptr;
    CrashReporterOptions options;
    options.dsn = dsn;
    options.release = crashReportRelease(version);
    auto reporter = std::make_unique<CrashReporter>(std::move(options));
    // A reporter that reports itself disabled is discarded too, so the caller gets null in that
    // case as well.
    if (!reporter->isEnabled())
        return nullptr;
    return reporter;
}

}  // namespace vorna
