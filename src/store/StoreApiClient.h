#pragma once

#include "wire/WireRecords.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace vorna {

struct StoreTimeouts {
    // No connection within this time fails the request.
    std::chrono::milliseconds connect{60000};
    // Once connected, no answer (or a pause in the body) this long fails the request.
    std::chrono::milliseconds receive{300000};
};

// A store request that did not give a usable answer. The caller only needs to know it failed;
// the kind and status are there for logs and tests.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        Insecure,    // the store address is plain http on a host other than this machine
        Connection,  // no connection, or it broke before the answer was complete
        Timeout,     // connect or receive time-out
        Status,      // an HTTP status outside 200-299
        Body,        // a 200 whose body is not the expected JSON
    };

    StoreError(Kind kind, const QString& message, std::optional<int> status = std::nullopt);

    Kind kind() const { return kind_; }
    std::optional<int> statusCode() const { return status_; }

    // A connection failure because the store's host name does not resolve.
    bool hostNotFound() const { return hostNotFound_; }
    void setHostNotFound(bool value) { hostNotFound_ = value; }

    // The failure in a few words for the user (host not found, the store does not know the link,
    // the reply could not be read...), without addresses or tokens.
    QString reason() const;

private:
    Kind kind_;
    std::optional<int> status_;
    bool hostNotFound_ = false;
};

// The two questions the program asks the store API. Calls share one client and keep nothing
// afterwards, so they may overlap freely.
class StoreApiClient {
public:
    // GET <base>/downloader/info?token[]=a,b. The tokens for a 200; none for another 2xx (after a
    // SEVERE record). Throws StoreError for transport failures, time-outs, other statuses and a
    // 200 whose body is not a purchase-info document.
    static QCoro::Task<std::optional<QList<wire::Token>>> getPurchaseData(QStringList tokens,
                                                                          StoreTimeouts timeouts = {});

    // GET <base>/downloader/info/track?trackToken=t. The "url" of a 200 (none when absent or
    // null); none for another 2xx. Throws StoreError like getPurchaseData.
    static QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens);

    // The bodies of the two answers (status 200), read strictly: anything but the expected
    // document throws StoreError of kind Body (carrying `status`). No I/O, so that the exact
    // code that reads the store's answers can be fed hostile bytes directly.
    static QList<wire::Token> readPurchaseReply(const QByteArray& body, int status = 200);
    static std::optional<QString> readTrackAddressReply(const QByteArray& body, int status = 200);

    // Whether requests may go to `base`: https anywhere, plain http only to this machine.
    static bool isAllowedBase(const QUrl& base);
};

}  // namespace vorna
