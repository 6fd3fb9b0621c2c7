// The crash-report address (DSN) from the deployment settings, and the scrubbing of everything
// that goes to the crash-report service (log messages, module names, breadcrumb addresses).
// Lines: the DSN, an address for a breadcrumb, then the text of a log record (the rest).

#include "FuzzSupport.h"

#include "crash/CrashReportDsn.h"
#include "crash/CrashScrubber.h"

using namespace vorna;
using vorna::fuzz::check;

namespace {

const QString kHome = QStringLiteral("/home/alice");

bool isSchemeChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('.')
        || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// A purchase link is as good as the purchase: wherever "vrndl://" starts an address in what is
// sent, nothing of the link may follow it.
void noPurchaseLink(const QString& out, const QString& input)
{
    for (qsizetype at = out.indexOf(QLatin1String("vrndl://"), 0, Qt::CaseInsensitive); at >= 0;
         at = out.indexOf(QLatin1String("vrndl://"), at + 1, Qt::CaseInsensitive)) {
        if (at > 0 && isSchemeChar(out[at - 1]))
            continue;  // part of a longer scheme name
        const QStringView after = QStringView(out).mid(at + 8);
        check(after.startsWith(CrashScrubber::kFiltered) || after.isEmpty() || after.front().isSpace()
                  || after.front() == QLatin1Char('"') || after.front() == QLatin1Char('\'')
                  || after.front() == QLatin1Char('<') || after.front() == QLatin1Char('>'),
              "a purchase link went out", input + QStringLiteral("\n=> ") + out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> f = fuzz::fields(fuzz::bytes(data, size), 3);

    if (const auto dsn = CrashReportDsn::parse(QString::fromUtf8(f[0]))) {
        check(!dsn->publicKey.isEmpty() && !dsn->host.isEmpty() && !dsn->projectId.isEmpty(),
              "a DSN without key, host or project", QString::fromUtf8(f[0]));
        check(dsn->envelopeUrl().isValid(), "a DSN without a valid envelope address", QString::fromUtf8(f[0]));
        // The DSN goes into every envelope's header, where the service reads it back.
        const auto again = CrashReportDsn::parse(dsn->publicDsn());
        check(again && again->scheme == dsn->scheme && again->publicKey == dsn->publicKey && again->host == dsn->host
                  && again->port == dsn->port && again->pathPrefix == dsn->pathPrefix
                  && again->projectId == dsn->projectId,
              "the DSN in the envelope is not the one configured", QString::fromUtf8(f[0]) + QStringLiteral(" => ") + dsn->publicDsn());
        (void)dsn->authHeader();
    }

    const CrashScrubber scrubber(kHome);
    const QUrl url(QString::fromUtf8(f[1]));
    const QString crumb = scrubber.scrubUrl(url);
    if (url.scheme().compare(QLatin1String("vrndl"), Qt::CaseInsensitive) != 0) {
        const QString secret = url.query(QUrl::FullyDecoded);
        const QString kept = QUrl::fromPercentEncoding(
            url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toEncoded());
        if (secret.size() >= 8 && !kept.contains(secret))
            check(!crumb.contains(secret), "a query went out with a breadcrumb", url.toString() + QStringLiteral(" => ") + crumb);
    }
    noPurchaseLink(crumb, QString::fromUtf8(f[1]));

    const QString text = QString::fromUtf8(f[2]);
    noPurchaseLink(scrubber.scrubText(text), text);
    return 0;
}
