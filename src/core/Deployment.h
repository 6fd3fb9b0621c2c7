#pragma once

#include <QString>

#include <stdexcept>

namespace vorna {

class DeploymentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Values that belong to a build and its deployment, not to the user: hosts, archive digests,
// service tokens. Defaults are compiled in and point at reserved ".example" hosts; the JSON file
// named by VORNA_DEPLOYMENT replaces any of them.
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

    // The compiled-in defaults, overridden by the file of VORNA_DEPLOYMENT when it is set.
    // Throws DeploymentError naming the file (and the key) when the file is unusable.
    static Deployment load();
    static Deployment loadFrom(const QString& overrideFile);
    static Deployment defaults();

    // The values in force for this process (defaults until setCurrent).
    static const Deployment& current();
    static void setCurrent(const Deployment& deployment);
};

}  // namespace vorna
