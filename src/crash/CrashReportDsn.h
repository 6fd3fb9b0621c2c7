#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vorna {

// The project address of the crash-report service: {scheme}://{public_key}@{host}[:port][/path]/{project_id}.
struct CrashReportDsn {
    QString scheme;
    QString publicKey;
    QString host;
    int port = -1;
    QString pathPrefix;  // "" or "/something", without a trailing "/"
    QString projectId;

    // nullopt for an empty or malformed address.
    static std::optional<CrashReportDsn> parse(const QString& text);

    // {scheme}://{host}[:port][/path]/api/{project_id}/envelope/
    QUrl envelopeUrl() const;
    // The address as it goes into an envelope header: without a secret key, if one was given.
    QString publicDsn() const;
    // Value of the X-Sentry-Auth header.
    QByteArray authHeader() const;
};

}  // namespace vorna
