#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vorna {

class DeploymentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Values that belong to a build and its deployment, not to the user: hosts, archive digests,
// service tokens. Defaults are compiled in and point at reserved ".example" hosts. A package may
// ship "deployment.json" beside the executable, and the JSON file named by VORNA_DEPLOYMENT
// replaces any value again; each file replaces only the keys it holds.
struct Deployment {
    QString storeApiHost;
    QString updateHost;
    QString ffmpegArchiveUrl;
    QString ffmpegArchiveSha256;
    QString ffmpegArchiveTopFolder;
    QString analyticsToken;
    QString analyticsEndpoint;
    QString crashReportDsn;
    QString installerPublicKey;
    // A transfer (track, cover, goodie, FFmpeg archive, installer) that receives nothing for this
    // long fails, so a server that stops sending cannot hold a download slot for ever.
    int transferInactivityTimeoutMs = 60000;
    // The update feed is small and not essential: without a complete answer in this time the
    // check ends and the start goes on.
    int updateCheckTimeoutMs = 15000;

    // Base of every store API request.
    QString storeApiBase() const { return storeApiHost + QStringLiteral("/v4"); }

    // The compiled-in defaults, overridden by the packaged file when there is one, then by the file
    // of VORNA_DEPLOYMENT when it is set. Throws DeploymentError naming the file (and the key) when
    // a file is unusable.
    static Deployment load();
    static Deployment loadFrom(const QString& overrideFile);
    static Deployment loadFrom(const QStringList& overrideFiles);
    static Deployment defaults();
    // "deployment.json" in the folder of the running executable; its absence is not an error.
    static QString packagedFile();

    // The values in force for this process (defaults until setCurrent).
    static const Deployment& current();
    static void setCurrent(const Deployment& deployment);
};

}  // namespace vorna
