#pragma once

#include "crash/CrashReportDsn.h"
#include "crash/CrashScrubber.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

class QNetworkAccessManager;

namespace vorna {

struct CrashReporterOptions {
    QString dsn;
    QString release;                      // "vorna-downloader@<version>"
    QString environment = QStringLiteral("production");
    QString homePath;                     // replaced by "~" in everything sent; the user's home when empty
    int maxBreadcrumbs = 100;
    int maxEnvelopesInFlight = 100;       // further events are dropped until replies come back
    bool attachStacktrace = true;
};

// Our own client of the crash-report service's envelope endpoint. While it lives, every log
// record at INFO or above becomes a breadcrumb and an event, and every HTTP request reported
// through recordHttpBreadcrumb becomes a breadcrumb. Records may come from any thread; they are
// handed to this object's thread and sent from there, so logging never waits for the network.
// With an empty or malformed DSN it installs nothing and sends nothing.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    explicit CrashReporter(CrashReporterOptions options, QObject* parent = nullptr);
    ~CrashReporter() override;

    bool isEnabled() const { return dsn_.has_value(); }
    int envelopesInFlight() const { return inFlight_; }
    int droppedEvents() const { return dropped_; }

    // Completes when every envelope sent so far has its answer (true), or after `timeout` (false).
    QCoro::Task<bool> flush(std::chrono::milliseconds timeout);

    // The name of the logger this client reports its own trouble on; its records are never sent.
    static QString loggerName();

    struct Record;

signals:
    // One envelope has its answer: the HTTP status, 0 when the service could not be reached.
    void envelopeFinished(int status);
    void idle();

private:
    struct Gate;
    class LogSink;

    void handleRecord(const std::shared_ptr<Record>& record);
    void handleHttp(const QString& method, const QUrl& url, int status, const QDateTime& time);
    void addBreadcrumb(nlohmann::ordered_json crumb);
    nlohmann::ordered_json buildEvent(const Record& record, const QString& eventId, const QString& message) const;
    void send(const QString& eventId, const nlohmann::ordered_json& event);

    CrashReporterOptions options_;
    std::optional<CrashReportDsn> dsn_;
    CrashScrubber scrubber_;
    QString traceId_;
    QString osName_;
    QString osVersion_;
    std::deque<nlohmann::ordered_json> breadcrumbs_;
    QNetworkAccessManager* network_ = nullptr;
    std::shared_ptr<Gate> gate_;
    std::shared_ptr<LogSink> sink_;
    int inFlight_ = 0;
    int dropped_ = 0;
    bool failing_ = false;
    std::chrono::steady_clock::time_point pausedUntil_{};
};

// "vorna-downloader@<version>".
QString crashReportRelease(const QString& version);

// Starts crash reporting for the program: nullptr (nothing installed, nothing sent) when `dsn` is
// empty or malformed. Keep the result alive for as long as reports should go out.
std::unique_ptr<CrashReporter> setupCrashReporting(const QString& dsn, const QString& version);

}  // namespace vorna
