#pragma once

#include "core/BaseController.h"
#include "core/Version.h"

#include <QObject>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace vorna {

class FFMpegWindowsConfigurator;
class StartupService;
struct FFMpegProgress;

// The start-up sequence run behind the splash screen: the start-up check, the update offer,
// FFmpeg provisioning and the User-Agent, then the hand-over to the home shell.
class SplashController : public BaseController {
    Q_OBJECT
public:
    // Ends the process with a code. The program passes QCoreApplication::exit; tests record it.
    using ExitFunction = std::function<void(int)>;

    explicit SplashController(ExitFunction exit, QObject* parent = nullptr);
    ~SplashController() override;

    // Builds the FFmpeg helper, then runs the whole sequence.
    QCoro::Task<void> onInit();

    QCoro::Task<void> startupCheck();
    // Never fails: every problem ends in a log record.
    QCoro::Task<void> checkUpdates();
    QCoro::Task<bool> downloadFFMpeg();
    Version getAppVersion();

    // The OK action of the update offer: download, verify, run, exit 0. Completes false (and
    // leaves the offer open) when the installer cannot be fetched or verified.
    QCoro::Task<bool> installUpdate(QString installerUrl);

    // Where the installer is saved ("downloader_update.exe" on Windows): a private folder of
    // ours, never the shared temporary folder. Empty when that folder cannot be had.
    static QString installerPath();

    // For tests: runs between the installer's signature check and its start (with the path).
    void setBeforeInstallerStartForTests(std::function<void(const QString&)> hook) { beforeInstallerStart_ = std::move(hook); }

signals:
    // The sequence has ended; the home shell replaces the splash screen.
    void finished();
    void ffmpegProgress(qint64 total, qint64 received);

private:
    QCoro::Task<bool> downloadToFile(const QUrl& url, const QString& path);
    // Whole: the answer must be complete within the update check's time-out (the feed);
    // Inactivity: the transfers' inactivity limit (the signature).
    enum class FetchLimit { Whole, Inactivity };
    QCoro::Task<QByteArray> fetch(const QUrl& url, int* status, FetchLimit limit, bool* timedOut);

    ExitFunction exit_;
    std::unique_ptr<FFMpegWindowsConfigurator> configurator_;
    QNetworkAccessManager* network_;
    bool installing_ = false;
    bool ended_ = false;  // the update installer ran; the program ends
    std::function<void(const QString&)> beforeInstallerStart_;
};

}  // namespace vorna
