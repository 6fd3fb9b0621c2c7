#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include <functional>

namespace vorna {

// A client of the analytics service's HTTP tracking interface. Every event goes out at once on
// its own; nothing is batched, stored or retried. With an empty project token nothing is sent.
class MixpanelClient : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    // Called once per event that did not arrive, with the reason.
    using ErrorCallback = std::function<void(const QString& error)>;

    MixpanelClient(QString token, QUrl endpoint, ErrorCallback onError, QObject* parent = nullptr);
    ~MixpanelClient() override;

    // The same for every installation, so that no user identity leaves the machine.
    static QString distinctId() { return QStringLiteral("Unknown"); }

    // Adds the token, the time of sending (milliseconds since the epoch) and the distinct id to
    // the event's own properties, and posts it. Completes when the service has answered.
    QCoro::Task<bool> track(QString event, Json properties);

    // The request body of one event, as posted.
    QByteArray encode(const QString& event, Json properties) const;

private:
    QString token_;
    QUrl endpoint_;
    ErrorCallback onError_;
    QNetworkAccessManager* network_;
    bool closing_ = false;   // events still under way end without a word
};

}  // namespace vorna
