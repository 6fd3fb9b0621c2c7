/*
 * Watches a QNetworkReply with a single-shot QTimer that is a child of the reply, so the timer
 * goes away with it. abortWhenSilent restarts the timer on every sign of progress, while
 * abortWhenLate lets it run once over the whole transfer. On timeout either one calls the callback
 * and then aborts, and finished stops the timer.
 */
#include "core/NetworkWatchdog.h"

#include "core/Deployment.h"

#include <QNetworkReply>
#include <QTimer>

namespace vorna {

void abortWhenSilent(QNetworkReply* reply, std::chrono::milliseconds limit, std::function<void()> onSilence)
{
    // A null or already finished reply, or a limit of zero or less, gets no watch, so a zero limit
    // switches it off.
    if (!reply || reply->isFinished() || limit.count() <= 0)
        return;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(limit);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, onSilence = std::move(onSilence)] {
        // Covers a timeout that was already queued when the reply finished.
        if (reply->isFinished())
            return;
        if (onSilence)
            onSilence();
        reply->abort();
    });
    // Each restart sets the deadline a full `limit` after the latest event.
    const auto alive = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::requestSent, timer, alive);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, alive);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, alive);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, alive);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start();
}

void abortWhenLate(QNetworkReply* reply, std::chrono::milliseconds limit, std::function<void()> onTimeout)
{
    if (!reply || reply->isFinished() || limit.count() <= 0)
        return;
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, onTimeout = std::move(onTimeout)] {
        if (reply->isFinished())
            return;
        if (onTimeout)
            onTimeout();
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(limit);
}

std::chrono::milliseconds transferInactivityLimit()
{
    return std::chrono::milliseconds(Deployment::current().transferInactivityTimeoutMs);
}

QString describeLimit(std::chrono::milliseconds limit)
{
    // 'g' with six significant digits drops trailing zeros: 60000 ms gives "60 s" and 300 ms gives
    // "0.3 s".
    return QString::number(double(limit.count()) / 1000.0, 'g', 6) + QStringLiteral(" s");
}

}  // namespace vorna
