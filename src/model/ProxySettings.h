#pragma once

#include "model/Settings.h"

#include <QNetworkProxy>
#include <QString>

#include <optional>

namespace vorna {

// The proxy types the settings offer, as stored in "proxyType".
inline const QString kProxyTypeHttp = QStringLiteral("http");
inline const QString kProxyTypeSocks5 = QStringLiteral("socks5");

// A port as the user typed it: decimal digits (blanks around them aside) from 1 to 65535.
std::optional<quint16> parseProxyPort(const QString& text);

// A host name or address the way a proxy is named: not empty, no blanks, no scheme, user, path or
// port of its own ("proxy.lan", "10.0.0.1", "::1").
bool isValidProxyHost(const QString& host);

// "socks5" for a stored SOCKS5 choice in any case, "http" for everything else (a new record, an
// empty or unknown text).
QString normalizedProxyType(const std::optional<QString>& stored);

// The proxy the settings ask for; nullopt when the switch is off, or when a stored value cannot
// make a proxy (then `why` says which), so the system's configuration applies.
std::optional<QNetworkProxy> proxyFromSettings(const Settings& settings, QString* why = nullptr);

// Puts the settings' proxy in force for every HTTP client of the program, or, without one, the
// operating system's proxy configuration.
void applyProxySettings(const Settings& settings);

}  // namespace vorna
