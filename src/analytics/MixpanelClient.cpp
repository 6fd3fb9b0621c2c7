/*
 * Sends single analytics events over HTTP. encode adds the token, the send time and the fixed
 * distinct id to the caller's properties, then wraps the event in a one-element JSON array. track
 * posts that body and, once the reply finishes, sorts the outcome into success, transport failure,
 * HTTP error or a rejection in the JSON answer. Any failure text goes to the error callback. The
 * destructor sets closing_ and aborts open replies, so their coroutines resume and end quietly
 * while the client still exists.
 */
#include "analytics/MixpanelClient.h"

#include "core/NetworkAccess.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <qcoronetworkreply.h>

namespace vorna {

MixpanelClient::MixpanelClient(QString token, QUrl endpoint, ErrorCallback onError, QObject* parent)
    : QObject(parent)
    , token_(std::move(token))
    , endpoint_(std::move(endpoint))
    , onError_(std::move(onError))
    , network_(NetworkAccess::create(this))
{
}

MixpanelClient::~MixpanelClient()
{
    // An event still under way waits for its reply's `finished`, which a reply deleted together
    // with the network access never sends: its coroutine would stay suspended, and its frame
    // allocated, for good. Aborting finishes the replies while the client is still whole.
    closing_ = true;
    const auto replies = network_->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies)
        reply->abort();
}

QByteArray MixpanelClient::encode(const QString& event, Json properties) const
{
    // These keys overwrite any caller property of the same name; in the ordered JSON, new keys are
    // appended after the caller's.
    properties["token"] = token_.toStdString();
    properties["time"] = QDateTime::currentMSecsSinceEpoch();
    properties["distinct_id"] = distinctId().toStdString();
    Json item = Json::object();
    item["event"] = event.toStdString();
    item["properties"] = std::move(properties);
    // The output is compact, and invalid UTF-8 in any string becomes U+FFFD instead of making dump
    // throw.
    return QByteArray::fromStdString(Json::array({std::move(item)}).dump(-1, ' ', false, Json::error_handler_t::replace));
}

QCoro::Task<bool> MixpanelClient::track(QString event, Json properties)
{
    // The error callback is not called in this case.
    if (token_.isEmpty())
        co_return false;

    QUrl url = endpoint_;
    QUrlQuery query(url);
    // No location derived from our address; failures answered with a status and a reason.
    query.addQueryItem(QStringLiteral("ip"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("verbose"), QStringLiteral("1"));
    url.setQuery(query);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // A transfer that moves no data for 30 seconds is aborted.
    request.setTransferTimeout(30000);

    const ErrorCallback onError = onError_;
    QPointer<QNetworkReply> reply = network_->post(request, encode(event, std::move(properties)));
    co_await reply.data();
    if (!reply || closing_)  // the client is going away
        co_return false;

    QString error;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // An HTTP error status also sets the reply's error, so only failures with no status at all
    // count as transport ones. For example, a 400 with a reason in its body yields "HTTP 400: "
    // plus at most 512 bytes of that body.
    const bool transportFailed = reply->error() != QNetworkReply::NoError && status == 0;
    const QString transportError = reply->errorString();
    reply->deleteLater();
    if (transportFailed) {
        error = transportError;
    } else if (status != 200) {
        error = QStringLiteral("HTTP %1: %2").arg(status).arg(QString::fromUtf8(body.left(512)));
    } else {
        try {
            const Json answer = Json::parse(body.constBegin(), body.constEnd());
            const auto it = answer.is_object() ? answer.find("status") : answer.end();
            // A 200 answer must be an object with an integer "status". A value of 1 is success;
            // any other value takes its text from an "error" string when there is one, else from
            // the body.
            if (it == answer.end() || !it->is_number_integer()) {
                error = QStringLiteral("unexpected answer: ") + QString::fromUtf8(body.left(512));
            } else if (it->get<int>() != 1) {
                const auto reason = answer.find("error");
                error = reason != answer.end() && reason->is_string() ? QString::fromStdString(reason->get<std::string>())
                                                                      : QStringLiteral("rejected: ") + QString::fromUtf8(body.left(512));
            }
        } catch (const Json::exception&) {
            error = QStringLiteral("unexpected answer: ") + QString::fromUtf8(body.left(512));
        }
    }
    if (error.isEmpty())
        co_return true;
    if (onError)
        onError(error);
    co_return false;
}

}  // namespace vorna
