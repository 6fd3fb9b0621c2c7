#include "core/TokenUrl.h"

#include <QUrl>

namespace vorna {

QString getTokenFromUrl(const QString& url)
{
    QString token = url.size() <= 8 ? QStringLiteral("tokenrep") : url.mid(8);
    token.chop(1);
    // toPercentEncoding keeps letters, digits and "-._~"; a URI component also keeps "!*'()".
    return QString::fromLatin1(QUrl::toPercentEncoding(token, QByteArrayLiteral("!*'()")));
}

}  // namespace vorna
