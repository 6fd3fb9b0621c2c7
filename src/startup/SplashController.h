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

    // Where the installer is saved ("downloader_update.exe" on Windows).
    static QString installerPath();

signals:
    // The sequence has ended; the home shell replaces the splash screen.
    void finished();
    void ffmpegProgress(qint64 total, qint64 received);

private:
    QCoro::Task<bool> downloadToFile(const QUrl& url, const QString& path);
    QCoro::Task<QByteArray> fetch(const QUrl& url, int* status);

    ExitFunction exit_;
    std::unique_ptr<FFMpegWindowsConfigurator> configurator_;
    QNetworkAccessManager* network_;
    bool installing_ = false;
};

}  // namespace vorna
