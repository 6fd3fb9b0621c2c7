#pragma once

#include <QRegularExpression>
#include <QString>
#include <QUrl>

namespace vorna {

// Cleans what goes to the crash-report service. Purchase and track tokens and signed download
// addresses are as good as the purchase itself, and the home folder names the user, so:
// - "vrndl://…" addresses, also those inside another address, lose everything after the scheme;
// - every other address loses its user name, password, query and fragment (the query is shown as
//   "?[Filtered]");
// - token-like parameters ("token[]=…", "trackToken=…", "track_token": "…") lose their values;
// - the home folder becomes "~".
class CrashScrubber {
public:
    explicit CrashScrubber(QString homePath);

    QString scrubText(const QString& text) const;
    // An address of an HTTP breadcrumb: scheme, host, port and path only.
    QString scrubUrl(const QUrl& url) const;

    static inline const QString kFiltered = QStringLiteral("[Filtered]");

private:
    QString replaceHome(QString text) const;

    QRegularExpression home_;
};

}  // namespace vorna
