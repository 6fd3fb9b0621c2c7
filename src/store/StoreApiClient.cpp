#include "store/StoreApiClient.h"

#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/HttpBreadcrumbs.h"
#include "core/Logger.h"
#include "core/NetworkAccess.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace vorna {

namespace {

Logger log()
{
    return getLogger(QStringLiteral("DownloadService"));
}

// Store requests carry nothing from one to the next but the connection.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// One client for every store request: requests may overlap freely, and they share connections.
QNetworkAccessManager* storeNetwork()
{
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = NetworkAccess::create(QCoreApplication::instance());
        network->setCookieJar(new NoCookies(network));
    }
    return network;
}

struct Answer {
    int status = 0;
    QString reason;
    QByteArray body;
};

// The address as it may appear in messages: purchase and track tokens travel in the query and
// must not end up in logs.
QString shown(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

QString seconds(std::chrono::milliseconds ms)
{
    return QString::number(double(ms.count()) / 1000.0, 'g', 6) + QStringLiteral(" s");
}

// One GET with its own client. With `timeouts`, the request fails when no connection is made in
// time, and when, once connected, the server stays silent for the receive time (before the status
// line or in the middle of the body).
QCoro::Task<Answer> get(QString path, bool acceptCharset, std::optional<StoreTimeouts> timeouts)
{
    const QString baseText = Deployment::current().storeApiBase();
    const QUrl base(baseText);
    if (!StoreApiClient::isAllowedBase(base))
        throw StoreError(StoreError::Kind::Insecure,
                         QStringLiteral("Store address refused, it must use https: ") + shown(base));

    const QUrl url(baseText + path);
    QNetworkRequest request(url);
    if (acceptCharset)
        request.setRawHeader("Accept-Charset", "utf-8");
    NetworkAccess::applyUserAgent(request);

    // Released through the event loop: the reply finishes (and resumes us) from inside its own
    // signal, possibly inside abort(), where deleting it would pull the floor from under Qt.
    QNetworkReply* reply = storeNetwork()->get(request);
    const auto release = qScopeGuard([reply] { reply->deleteLater(); });

    enum class Tripped { No, Connect, Receive };
    auto tripped = std::make_shared<Tripped>(Tripped::No);
    if (timeouts) {
        auto* connectTimer = new QTimer(reply);
        auto* receiveTimer = new QTimer(reply);
        connectTimer->setSingleShot(true);
        receiveTimer->setSingleShot(true);
        receiveTimer->setInterval(timeouts->receive);
        QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, tripped] {
            *tripped = Tripped::Connect;
            reply->abort();
        });
        QObject::connect(receiveTimer, &QTimer::timeout, reply, [reply, tripped] {
            *tripped = Tripped::Receive;
            reply->abort();
        });
        // Connected once the request has gone out; from then on every sign of life restarts the
        // receive clock.
        const auto alive = [connectTimer, receiveTimer] {
            connectTimer->stop();
            receiveTimer->start();
        };
        QObject::connect(reply, &QNetworkReply::requestSent, receiveTimer, alive);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, receiveTimer, alive);
        QObject::connect(reply, &QNetworkReply::downloadProgress, receiveTimer, alive);
        QObject::connect(reply, &QNetworkReply::finished, receiveTimer, [connectTimer, receiveTimer] {
            connectTimer->stop();
            receiveTimer->stop();
        });
        connectTimer->start(timeouts->connect);
    }

    co_await reply;

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Answer answer;
    answer.status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (reply->isOpen())  // an aborted reply is closed
        answer.body = reply->readAll();
    recordHttpBreadcrumb(QStringLiteral("GET"), url, answer.status);

    if (*tripped == Tripped::Connect)
        throw StoreError(StoreError::Kind::Timeout,
                         QStringLiteral("No connection to %1 within %2").arg(shown(url), seconds(timeouts->connect)));
    if (*tripped == Tripped::Receive)
        throw StoreError(StoreError::Kind::Timeout,
                         QStringLiteral("No answer from %1 within %2").arg(shown(url), seconds(timeouts->receive)));
    if (answer.status != 0 && (answer.status < 200 || answer.status > 299))
        throw StoreError(StoreError::Kind::Status,
                         QStringLiteral("Store answered %1 %2 for %3").arg(answer.status).arg(answer.reason, shown(url)),
                         answer.status);
    // Qt can take a server's close after part of the body for the body's end, without an error,
    // once it has read what came before the close. The promised length tells the two apart; a
    // compressed answer's length counts the compressed bytes, so it proves nothing there.
    const QVariant promised = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool cutShort = reply->error() == QNetworkReply::NoError && promised.isValid()
        && !reply->hasRawHeader("Content-Encoding") && answer.body.size() < promised.toLongLong();
    if (reply->error() != QNetworkReply::NoError || answer.status == 0 || cutShort) {
        QString why = cutShort ? QStringLiteral("the connection closed after %1 of %2 bytes")
                                     .arg(answer.body.size())
                                     .arg(promised.toLongLong())
                               : reply->errorString();
        why.replace(url.toString(), shown(url));
        StoreError error(StoreError::Kind::Connection,
                         QStringLiteral("Store request to %1 failed: %2").arg(shown(url), why),
                         answer.status ? std::optional<int>(answer.status) : std::nullopt);
        error.setHostNotFound(reply->error() == QNetworkReply::HostNotFoundError);
        throw error;
    }
    co_return answer;
}

nlohmann::ordered_json parseBody(const QByteArray& body, int status, const char* what)
{
    try {
        return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw StoreError(StoreError::Kind::Body,
                         QStringLiteral("%1 is not JSON: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())),
                         status);
    }
}

}  // namespace

StoreError::StoreError(Kind kind, const QString& message, std::optional<int> status)
    : std::runtime_error(message.toStdString()), kind_(kind), status_(status)
{
}

QString StoreError::reason() const
{
    const QString host = QUrl(Deployment::current().storeApiHost).host();
    switch (kind_) {
    case Kind::Insecure:
        return QStringLiteral("the store address is not an https address");
    case Kind::Connection:
        if (hostNotFound_)
            return QStringLiteral("host not found (%1)").arg(host);
        return QStringLiteral("no connection to the store (%1)").arg(host);
    case Kind::Timeout:
        return QStringLiteral("the store did not answer in time");
    case Kind::Status: {
        const int code = status_.value_or(0);
        if (code == 400 || code == 403 || code == 404 || code == 410)
            return QStringLiteral("the store does not know this link (status %1)").arg(code);
        return QStringLiteral("the store answered with status %1").arg(code);
    }
    case Kind::Body:
        return QStringLiteral("the store's reply could not be read");
    }
    return QStringLiteral("the store request failed");
}

bool StoreApiClient::isAllowedBase(const QUrl& base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    const QString scheme = base.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain http only where nothing leaves the machine: the tests and the demo store.
    const QString host = base.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QCoro::Task<std::optional<QList<wire::Token>>> StoreApiClient::getPurchaseData(QStringList tokens,
                                                                               StoreTimeouts timeouts)
{
    // The tokens arrive percent-encoded already; they go into the query as they are.
    const Answer answer = co_await get(QStringLiteral("/downloader/info?token[]=") + tokens.join(QLatin1Char(',')),
                                       true, timeouts);
    log()->debug("{}", answer.status);
    if (answer.status != 200) {
        log()->error(withError(QStringLiteral("Get purchases data error"), QStringLiteral("String"), answer.reason));
        co_return std::nullopt;
    }
    co_return readPurchaseReply(answer.body, answer.status);
}

QList<wire::Token> StoreApiClient::readPurchaseReply(const QByteArray& body, int status)
{
    const nlohmann::ordered_json document = parseBody(body, status, "Purchase info");
    try {
        return wire::readPurchaseDocument(document);
    } catch (const std::exception& e) {
        throw StoreError(StoreError::Kind::Body,
                         QStringLiteral("Purchase info not readable: ") + QString::fromUtf8(e.what()), status);
    }
}

QCoro::Task<std::optional<QString>> StoreApiClient::getTrackToken(QStringList tokens)
{
    const Answer answer = co_await get(QStringLiteral("/downloader/info/track?trackToken=") + tokens.join(QLatin1Char(',')),
                                       false, std::nullopt);
    log()->trace("{}", answer.status);
    if (answer.status != 200) {
        log()->error(withError(QStringLiteral("Get track token error"), QStringLiteral("String"), answer.reason));
        co_return std::nullopt;
    }
    co_return readTrackAddressReply(answer.body, answer.status);
}

std::optional<QString> StoreApiClient::readTrackAddressReply(const QByteArray& body, int status)
{
    const nlohmann::ordered_json document = parseBody(body, status, "Track address");
    if (!document.is_object())
        throw StoreError(StoreError::Kind::Body,
                         QStringLiteral("Track address: expected an object, got ") + QLatin1String(document.type_name()),
                         status);
    const auto url = document.find("url");
    if (url == document.end() || url->is_null())
        return std::nullopt;
    if (!url->is_string())
        throw StoreError(StoreError::Kind::Body,
                         QStringLiteral("Track address: \"url\" is not text but ") + QLatin1String(url->type_name()),
                         status);
    return QString::fromStdString(url->get<std::string>());
}

}  // namespace vorna
