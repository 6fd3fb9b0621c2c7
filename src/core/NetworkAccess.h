#pragma once

#include <QNetworkProxy>
#include <QString>

#include <chrono>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

namespace vorna {

// The one place where the program's HTTP clients get their QNetworkAccessManager: the store API,
// the transfers, the FFmpeg archive, the update check and installer, analytics and crash
// reports. What every client shares lives here too, so that a proxy, a time-out or the
// User-Agent is decided once and reaches every manager, those made before and after the change.
//
// Main thread only, like the managers it makes.
class NetworkAccess {
public:
    // A new manager owned by `parent` (or by the caller when null), with the current policy
    // applied. Deleting it is the owner's business; this class only keeps a weak reference.
    static QNetworkAccessManager* create(QObject* parent = nullptr);
    // The same for a manager made elsewhere (a subclass); returns it.
    static QNetworkAccessManager* adopt(QNetworkAccessManager* manager);

    // The proxy every manager uses; the system's own settings until one is set.
    static void setProxy(const QNetworkProxy& proxy);
    static QNetworkProxy proxy();

    // How long a transfer may stay silent (no byte in either direction) before it is aborted.
    // Zero (the default) leaves Qt's own behaviour, which never gives up.
    static void setTransferInactivityTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds transferInactivityTimeout();

    // The User-Agent rule: the program's own text once the start-up sequence has set it
    // (requests to the store carry it), Qt's default before.
    static void applyUserAgent(QNetworkRequest& request);

    // Managers made through create() that still exist (for tests).
    static int liveManagers();

    // Called once the event loop has ended, before the clients and their managers go: returns
    // when Qt has had its moment to release the requests that finished last (NetworkAccess.cpp
    // says why), at once when none finished lately.
    static void settleBeforeExit();
};

}  // namespace vorna
