/*
 * Turns the proxy fields of Settings into a QNetworkProxy and puts it in force. The three parsers
 * check the port, the host and the type separately. proxyFromSettings runs them behind the on/off
 * switch, in the order host then port, and stops at the first failure. applyProxySettings installs
 * the result through NetworkAccess or, with no result, falls back to the operating system's
 * configuration.
 */
#include "model/ProxySettings.h"

#include "core/Logger.h"
#include "core/NetworkAccess.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>

namespace vorna {

std::optional<quint16> parseProxyPort(const QString& text)
{
    const QString digits = text.trimmed();
    // Capping the text at five characters keeps toInt far from overflow; "80800" passes this check
    // and is then refused by the range test below.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int port = digits.toInt();
    // Zero is refused, so "0" and "00000" are digits but still name no port.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

bool isValidProxyHost(const QString& host)
{
    // 253 characters is the longest text form of a DNS name.
    if (host.isEmpty() || host.size() > 253)
        return false;
    // An IPv6 address is the only host with colons in it.
    if (host.contains(QLatin1Char(':')))
        return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    // Any host without a colon is taken as a name or an IPv4 text. This loop only rules out
    // characters that would make it part of a URL, so "user@proxy" or "proxy/path" fail.
    for (QChar c : host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') || c == QLatin1Char('?') ||
            c == QLatin1Char('#') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString normalizedProxyType(const std::optional<QString>& stored)
{
    // Anything other than a case-insensitive match for "socks5" reads as HTTP: "SOCKS5" gives
    // SOCKS5, while "socks4" or an empty field gives HTTP.
    return stored && stored->compare(kProxyTypeSocks5, Qt::CaseInsensitive) == 0 ? kProxyTypeSocks5 : kProxyTypeHttp;
}

std::optional<QNetworkProxy> proxyFromSettings(const Settings& settings, QString* why)
{
    if (!settings.useProxy.value_or(false))
        return std::nullopt;
    // The host is trimmed here, so " proxy.lan " is accepted; parseProxyPort trims the port
    // itself.
    const QString host = settings.proxyAddress.value_or(QString()).trimmed();
    if (!isValidProxyHost(host)) {
        if (why)
            *why = QStringLiteral("no usable proxy host");
        return std::nullopt;
    }
    const auto port = parseProxyPort(settings.proxyPort.value_or(QString()));
    if (!port) {
        if (why)
            *why = QStringLiteral("no usable proxy port");
        return std::nullopt;
    }
    // Compared against the normalized text, so a stored "Socks5" still selects SOCKS5.
    const bool socks = normalizedProxyType(settings.proxyType) == kProxyTypeSocks5;
    // A missing user name or password is passed as an empty string.
    return QNetworkProxy(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, host, *port,
                         settings.proxyUsername.value_or(QString()), settings.proxyPassword.value_or(QString()));
}

void applyProxySettings(const Settings& settings)
{
    // Being static, the logger is fetched once, on the first call.
    static const Logger log = getLogger(QStringLiteral("NetworkAccess"));
    QString why;
    if (const auto proxy = proxyFromSettings(settings, &why)) {
        NetworkAccess::setProxy(*proxy);
        // The address stays out of the records that reach the crash-report service.
        log->info("Proxy in use: {}", proxy->type() == QNetworkProxy::Socks5Proxy ? "SOCKS5" : "HTTP");
        log->debug("Proxy address {}:{}", proxy->hostName(), proxy->port());
        return;
    }
    // With the switch off, `why` stays empty and nothing is logged. Only a proxy that is switched
    // on but failed a check gives a warning.
    if (settings.useProxy.value_or(false))
        log->warn("Proxy switched on but not used ({}); the system's proxy configuration applies", why);
    // Qt follows the operating system's configuration only when asked to.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // Replacing any proxy installed by an earlier call, so switching back from a configured proxy
    // to none takes effect.
    NetworkAccess::setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
}

}  // namespace vorna
