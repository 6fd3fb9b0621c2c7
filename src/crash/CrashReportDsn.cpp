#include "crash/CrashReportDsn.h"

namespace vorna {

namespace {
constexpr const char* kClientName = "vorna-downloader/1.0";

QString hostPart(const CrashReportDsn& dsn)
{
    // QUrl keeps IPv6 hosts without brackets.
    QString host = dsn.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + dsn.host + QLatin1Char(']') : dsn.host;
    if (dsn.port >= 0)
        host += QLatin1Char(':') + QString::number(dsn.port);
    return host;
}
}  // namespace

std::optional<CrashReportDsn> CrashReportDsn::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    CrashReportDsn dsn;
    dsn.scheme = url.scheme().toLower();
    if (dsn.scheme != QLatin1String("http") && dsn.scheme != QLatin1String("https"))
        return std::nullopt;
    // The parts stay percent-encoded as they were written: decoded, a "%2F" in the key or a
    // control character in the path would no longer read back from the DSN an envelope carries.
    dsn.publicKey = url.userName(QUrl::FullyEncoded);
    dsn.host = url.host(QUrl::FullyEncoded);
    dsn.port = url.port();
    if (dsn.publicKey.isEmpty() || dsn.host.isEmpty())
        return std::nullopt;

    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    dsn.projectId = path.mid(slash + 1);
    dsn.pathPrefix = path.left(slash);
    if (dsn.projectId.isEmpty())
        return std::nullopt;
    return dsn;
}

QUrl CrashReportDsn::envelopeUrl() const
{
    return QUrl(scheme + QStringLiteral("://") + hostPart(*this) + pathPrefix + QStringLiteral("/api/") + projectId +
                QStringLiteral("/envelope/"));
}

QString CrashReportDsn::publicDsn() const
{
    return scheme + QStringLiteral("://") + publicKey + QLatin1Char('@') + hostPart(*this) + pathPrefix +
           QLatin1Char('/') + projectId;
}

QByteArray CrashReportDsn::authHeader() const
{
    return QByteArrayLiteral("Sentry sentry_version=7, sentry_client=") + kClientName +
           QByteArrayLiteral(", sentry_key=") + publicKey.toUtf8();
}

}  // namespace vorna
