#pragma once

#include "core/Logger.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <functional>

class QNetworkAccessManager;

namespace vorna {

// Download progress of the FFmpeg archive. (0, 0) marks the start and the end of the unpacking
// and the end of a failed attempt; `total` is -1 when the server announces no length.
struct FFMpegProgress {
    qint64 total = 0;
    qint64 received = 0;
    friend bool operator==(const FFMpegProgress&, const FFMpegProgress&) = default;
};

// Where the FFmpeg executables live, whether they are there, and how to fetch and unpack them.
// The name is historical: on Linux it provisions the Linux build the deployment names.
// A deployment without an archive address (a distribution package, which depends on the
// distribution's FFmpeg) uses the FFmpeg found on the PATH and never downloads one.
class FFMpegWindowsConfigurator : public QObject {
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(const FFMpegProgress&)>;

    // Archive address, its SHA-256 (hex) and its top folder default to the deployment settings.
    explicit FFMpegWindowsConfigurator(QObject* parent = nullptr);
    FFMpegWindowsConfigurator(QString url, QString sha256, QString topFolder, QObject* parent = nullptr);
    ~FFMpegWindowsConfigurator() override;

    const QString url;
    const QString sha256;
    const QString topFolder;

    // No archive address: FFmpeg is the one on the PATH.
    bool usesSystemFFMpeg() const { return url.trimmed().isEmpty(); }

    // Empty until initialize() has run. With the FFmpeg of the PATH, binPath is the folder holding
    // it, and stays empty while there is none. The archive folder is "tmp/ffmpeg" in the
    // application data directory, private to the user (see setupFFMpeg).
    QString tempFolderPath() const { return tempFolderPath_; }
    QString targetPath() const { return targetPath_; }
    QString binPath() const { return binPath_; }
    QString archivePath() const;

    static QString ffmpegExecutableName();
    static QString ffprobeExecutableName();

    QCoro::Task<> initialize();
    QCoro::Task<bool> isFFMpegPresent();
    // Makes FFmpeg available (download unless the archive is kept, check, unpack); true on success.
    // Folder creation failures are thrown to the caller.
    QCoro::Task<bool> setupFFMpeg(ProgressCallback onProgress);

    // Unpacks "zipFile" under "targetPath". Runs on a worker thread and touches nothing else.
    // Returns an empty text on success, otherwise what went wrong.
    static QString extractZipFileIsolate(const QMap<QString, QString>& paths);

    struct Unpacked {
        bool digestMatched = false;
        QByteArray digest;  // hex SHA-256 of the bytes read
        QString error;      // empty when unpacked (or when the digest did not match)
    };
    // Opens `zipFile` once, takes its SHA-256 from that open file and, when it is `sha256`,
    // unpacks the same open file under `target`. Runs on a worker thread.
    static Unpacked extractVerified(const QString& zipFile, const QString& target, const QString& sha256);

    // For tests: runs on the worker between the digest check and the unpacking (with the path).
    static void setAfterDigestCheckHookForTests(std::function<void(const QString&)> hook);

private:
    void findSystemFFMpeg();
    QCoro::Task<bool> download(const QString& archive, const ProgressCallback& onProgress);
    bool digestMatches(const QByteArray& actualHex) const;
    QCoro::Task<Unpacked> verifyAndUnpack(const QString& archive);

    QString tempFolderPath_;
    QString targetPath_;
    QString binPath_;
    QNetworkAccessManager* network_ = nullptr;
    Logger log_;
};

}  // namespace vorna
