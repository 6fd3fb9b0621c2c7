#include "crash/CrashScrubber.h"

#include <QDir>

namespace vorna {

namespace {

const QRegularExpression& schemeAddress()
{
    // The address ends where prose or quoting begins.
    static const QRegularExpression re(QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.\\-]*)://([^\\s\"'<>]*)"));
    return re;
}

const QRegularExpression& tokenParameter()
{
    // A name ending in "token" (token, token[], trackToken, track_token, purchaseToken …), then
    // "=" or ":" with optional JSON quoting, then the value. Values already filtered stay.
    static const QRegularExpression re(
        QStringLiteral("([A-Za-z0-9_]*token(?:\\[\\])?)(\"?\\s*[=:]\\s*\"?)(?!\\[Filtered\\])([^\\s&\"',;}\\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isPurchaseScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("vrndl"), Qt::CaseInsensitive) == 0;
}

// A purchase link can also sit inside another address, in a path that carries it along (a
// redirect, a link handed to the web shop): it goes there as well.
QString withoutInnerPurchaseLink(const QString& address)
{
    static const QRegularExpression inner(QStringLiteral("vrndl://"), QRegularExpression::CaseInsensitiveOption);
    const auto m = inner.match(address);
    if (!m.hasMatch())
        return address;
    return address.left(m.capturedStart()) + m.captured() + CrashScrubber::kFiltered;
}

QString scrubAddress(const QString& scheme, const QString& rest)
{
    if (isPurchaseScheme(scheme))
        return scheme + QStringLiteral("://") + CrashScrubber::kFiltered;
    QString remainder = withoutInnerPurchaseLink(rest);
    bool hadQuery = false;
    const qsizetype cut = remainder.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0) {
        hadQuery = true;
        remainder.truncate(cut);
    }
    // user:password@ in the authority
    const qsizetype authorityEnd = remainder.indexOf(QLatin1Char('/'));
    const qsizetype at = remainder.lastIndexOf(QLatin1Char('@'), authorityEnd < 0 ? -1 : authorityEnd);
    if (at >= 0 && (authorityEnd < 0 || at < authorityEnd))
        remainder.remove(0, at + 1);
    return scheme + QStringLiteral("://") + remainder + (hadQuery ? QStringLiteral("?") + CrashScrubber::kFiltered : QString());
}

}  // namespace

CrashScrubber::CrashScrubber(QString homePath)
{
    QString home = QDir::cleanPath(homePath);
    // A home of "/" (or none) would turn every path into noise; such a home names nobody.
    if (home.size() <= 1 || home == QLatin1String("."))
        return;
    const QString forward = QRegularExpression::escape(home);
    const QString backward = QRegularExpression::escape(QString(home).replace(QLatin1Char('/'), QLatin1Char('\\')));
    QRegularExpression::PatternOptions options;
#if defined(Q_OS_WIN)
    options |= QRegularExpression::CaseInsensitiveOption;
#endif
    // Only whole path components: "/home/al" must not eat the start of "/home/alice".
    home_ = QRegularExpression(QStringLiteral("(?:%1|%2)(?![^/\\\\\\s\"'<>:;,)\\]}])").arg(forward, backward), options);
}

QString CrashScrubber::replaceHome(QString text) const
{
    if (home_.pattern().isEmpty())
        return text;
    return text.replace(home_, QStringLiteral("~"));
}

QString CrashScrubber::scrubText(const QString& text) const
{
    QString out = replaceHome(text);

    QString rebuilt;
    qsizetype last = 0;
    auto matches = schemeAddress().globalMatch(out);
    while (matches.hasNext()) {
        const auto m = matches.next();
        rebuilt += QStringView(out).mid(last, m.capturedStart() - last);
        rebuilt += scrubAddress(m.captured(1), m.captured(2));
        last = m.capturedEnd();
    }
    rebuilt += QStringView(out).mid(last);

    return rebuilt.replace(tokenParameter(), QStringLiteral("\\1\\2") + kFiltered);
}

QString CrashScrubber::scrubUrl(const QUrl& url) const
{
    if (isPurchaseScheme(url.scheme()))
        return url.scheme() + QStringLiteral("://") + kFiltered;
    const QUrl plain = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    return withoutInnerPurchaseLink(replaceHome(plain.toString()));
}

}  // namespace vorna
