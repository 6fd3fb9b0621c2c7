#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QNetworkReply;

namespace vorna {

// Aborts `reply` when it shows no sign of life (request sent, headers, body bytes) for `limit`,
// after calling `onSilence`: a server that accepts the connection and then stops sending must
// not hold a transfer for ever. The watch ends with the reply.
void abortWhenSilent(QNetworkReply* reply, std::chrono::milliseconds limit, std::function<void()> onSilence = {});

// Aborts `reply` when it has not finished within `limit` in all, after calling `onTimeout`.
void abortWhenLate(QNetworkReply* reply, std::chrono::milliseconds limit, std::function<void()> onTimeout = {});

// The transfers' inactivity limit of the deployment settings.
std::chrono::milliseconds transferInactivityLimit();

// "60 s", "0.3 s": a limit as it reads in a log record.
QString describeLimit(std::chrono::milliseconds limit);

}  // namespace vorna
