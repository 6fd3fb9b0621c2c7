/*
 * Runs the start-up sequence behind the splash screen as one chain of coroutines. onInit builds
 * the FFmpeg helper and awaits startupCheck, which asks the registered StartupService to restore
 * state, then offers an update, then ensures FFmpeg, sets the global User-Agent and emits
 * finished. A failed start-up check shows the connection dialog and ends with 69; a run installer
 * sets ended_ and ends with 0, and nothing after it runs. installUpdate downloads into a private
 * folder through a ".partial" file, checks the installer's signature (by the operating system on
 * Windows, by a detached signature on one open descriptor elsewhere), then runs it and waits for
 * it.
 */
#include "startup/SplashController.h"

#include "convert/FFMpegWindowsConfigurator.h"
#include "core/Deployment.h"
#include "core/NetworkAccess.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/HttpBreadcrumbs.h"
#include "core/NetworkWatchdog.h"
#include "core/PrivateFolder.h"
#include "core/Registry.h"
#include "platform/PlatformQt.h"
#include "startup/InstallerVerifier.h"
#include "startup/StartupService.h"
#include "startup/UpdateFeed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <qcoronetworkreply.h>
#include <qcoroprocess.h>
#include <qcorosignal.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

bool isFetchable(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

// Without an HTTP answer (a failed connection or an aborted reply) the attribute is empty and this
// gives 0.
int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

SplashController::SplashController(ExitFunction exit, QObject* parent)
    : BaseController(QStringLiteral("SplashController"), parent),
      exit_(std::move(exit)),
      network_(NetworkAccess::create(this))
{
}

SplashController::~SplashController() = default;

QString SplashController::installerPath()
{
#if defined(Q_OS_WIN)
    const QString name = QStringLiteral("downloader_update.exe");
#else
    const QString name = QStringLiteral("downloader_update");
#endif
    // Not the shared temporary folder: another user could put a file of theirs in its place.
    const QString folder = privateTemporaryDirectory();
    // An empty result tells installUpdate that there is nowhere to put the installer, and it fails
    // at once.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

QCoro::Task<void> SplashController::onInit()
{
    configurator_ = std::make_unique<FFMpegWindowsConfigurator>();
    co_await startupCheck();
}

QCoro::Task<void> SplashController::startupCheck()
{
    bool ok = false;
    try {
        auto* startup = Registry::instance().find<StartupService>(QStringLiteral("StartupService"));
        ok = co_await startup->startupCheck();
    } catch (const std::exception& e) {
        // A check that cannot complete is a failed check: the user is told, and the program ends
        // rather than showing a queue it could not restore.
        log_->error(withError(QStringLiteral("Start-up check failed"), e));
    }
    if (!ok) {
        co_await dialogs().showConnectionError();
        // The code goes to exit_, which may return (tests record it), so the co_return keeps the
        // rest of the sequence from running.
        exit_(69);
        co_return;
    }

    co_await checkUpdates();
    // ended_ is set only by installUpdate, which the update dialog awaited inside checkUpdates may
    // have run.
    if (ended_)
        co_return;  // an update was installed: the program ends now, nothing else runs

    // startupCheck may be called without onInit, so the helper is built here when it is missing.
    if (!configurator_)
        configurator_ = std::make_unique<FFMpegWindowsConfigurator>();
    if (co_await configurator_->isFFMpegPresent()) {
        log_->trace("FFMpeg found, continue");
    } else {
        log_->trace("FFMpeg not found, downloading...");
        // A provisioning failure is only logged: the start goes on and finished is still emitted.
        try {
            co_await downloadFFMpeg();
        } catch (const std::exception& e) {
            log_->error(withError(QStringLiteral("FFMpeg provisioning failed"), e));
        }
    }

    // Set only after the update check and the FFmpeg step, for example "VornaDownloader/2.3.0 (<os
    // name>, <os version>)".
    userAgent = QStringLiteral("VornaDownloader/%1 (%2, %3)")
                    .arg(QCoreApplication::applicationVersion(), osName(), osVersionText());

    emit finished();
}

QCoro::Task<bool> SplashController::downloadFFMpeg()
{
    if (!configurator_)
        configurator_ = std::make_unique<FFMpegWindowsConfigurator>();
    // Forwards each progress report as a signal, with the total first and the received count
    // second.
    const FFMpegWindowsConfigurator::ProgressCallback report = [this](const FFMpegProgress& p) {
        emit ffmpegProgress(p.total, p.received);
    };
    const bool ok = co_await configurator_->setupFFMpeg(report);
    co_return ok;
}

Version SplashController::getAppVersion()
{
    const QString text = QCoreApplication::applicationVersion();
    if (auto v = Version::parse(text))
        return *v;
    log_->error("Error getting app version: {} is not a version", text);
    // With an unparsable version the program counts as 1.0.0, so any feed version above 1.0.0 is
    // offered.
    return Version{1, 0, 0, {}, {}};
}

QCoro::Task<QByteArray> SplashController::fetch(const QUrl& url, int* status, FetchLimit limit, bool* timedOut)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cache-Control", "no-cache");
    QNetworkReply* reply = network_->get(request);
    // Shared so that the time-out callback can still write the flag safely, however long it lives
    // after this frame.
    auto late = std::make_shared<bool>(false);
    // Whole bounds the entire answer by the update check's time-out; Inactivity aborts only when
    // the transfer stays silent too long.
    if (limit == FetchLimit::Whole)
        abortWhenLate(reply, std::chrono::milliseconds(Deployment::current().updateCheckTimeoutMs), [late] { *late = true; });
    else
        abortWhenSilent(reply, transferInactivityLimit(), [late] { *late = true; });
    co_await reply;
    reply->deleteLater();
    if (timedOut)
        *timedOut = *late;
    // A timed-out request yields status 0 and an empty body rather than an exception; only callers
    // that pass timedOut can tell it apart from other failures.
    if (*late) {
        *status = 0;
        co_return QByteArray();
    }
    *status = httpStatus(reply);
    recordHttpBreadcrumb(QStringLiteral("GET"), url, *status);
    // Only a request with no HTTP answer at all throws; an answer such as 404 is returned with its
    // status for the caller to judge.
    if (*status == 0 && reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    co_return reply->readAll();
}

QCoro::Task<void> SplashController::checkUpdates()
{
    try {
        QUrl url(Deployment::current().updateHost + QStringLiteral("/downloader/updates/check/") + osName() +
                 QStringLiteral("/updates.json"));
        // A query of the current milliseconds makes every check's address different, so together
        // with no-cache no cache can answer with an older feed.
        url.setQuery(QString::number(QDateTime::currentMSecsSinceEpoch()));
        int status = 0;
        bool timedOut = false;
        // The feed is small and the check not essential: a host that takes longer than this for
        // the whole answer ends the check, and the start goes on.
        const QByteArray body = co_await fetch(url, &status, FetchLimit::Whole, &timedOut);
        if (timedOut) {
            log_->warn("Unable to download updates.json.");
            log_->debug("The update feed gave no complete answer within {}",
                        describeLimit(std::chrono::milliseconds(Deployment::current().updateCheckTimeoutMs)));
            co_return;
        }
        if (status != 200) {
            log_->warn("Unable to download updates.json.");
            co_return;
        }
        // A malformed feed throws UpdateFeedError, which the catch below logs, and the start goes
        // on without an offer.
        const UpdateOffer offer = UpdateOffer::fromFeed(body);
        const QString installer = offer.installer;

        currentVersion = getAppVersion();
        log_->trace("Online version found, v{}", offer.version.toString());
        // Only a strictly newer version is offered: an equal or older one skips the dialog.
        if (offer.version > currentVersion) {
            log_->trace("New version found, asking user for update");
            // Named, not temporaries: g++ 12 may destroy temporaries of a co_await expression twice.
            const QString offered = offer.version.toString();
            // The installer address is captured by value, so the action stays usable after this
            // frame has gone on.
            std::function<QCoro::Task<bool>()> install = [this, installer]() { return installUpdate(installer); };
            co_await dialogs().showUpdateDialog(offered, install);
        }
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Update check failed"), e));
    }
}

QCoro::Task<bool> SplashController::downloadToFile(const QUrl& url, const QString& path)
{
    // Bytes go to "<path>.partial", so a broken download never leaves a file under the final name;
    // a leftover from an earlier run is removed first.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error((partial + QStringLiteral(": ") + file.errorString()).toStdString());

    QNetworkReply* reply = network_->get(QNetworkRequest(url));
    bool silent = false;
    abortWhenSilent(reply, transferInactivityLimit(), [&silent] { silent = true; });
    bool writeFailed = false;
    // The lambda uses this frame's locals by reference; it writes each chunk as it arrives, and
    // after the first short write it keeps draining the reply but stops writing.
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        const QByteArray chunk = reply->readAll();
        if (!writeFailed && file.write(chunk) != chunk.size())
            writeFailed = true;
    });
    co_await reply;
    reply->deleteLater();
    // Bytes still buffered when the reply finishes are not delivered through readyRead, so they
    // are written here.
    file.write(reply->readAll());
    file.close();
    const int status = httpStatus(reply);
    recordHttpBreadcrumb(QStringLiteral("GET"), url, status);
    // A network error, any status but 200, or a failed write discards the partial file; the
    // message names the silence limit when that fired, and the address without its query.
    if (reply->error() != QNetworkReply::NoError || status != 200 || writeFailed) {
        QFile::remove(partial);
        const QString why = silent ? QStringLiteral("nothing received for %1").arg(describeLimit(transferInactivityLimit()))
                                   : reply->errorString();
        throw std::runtime_error(
            QStringLiteral("download of %1 failed: %2").arg(url.toString(QUrl::RemoveQuery), why).toStdString());
    }
    // QFile::rename does not replace an existing file, so the final name is cleared first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw std::runtime_error((path + QStringLiteral(": cannot be written")).toStdString());
    }
    co_return true;
}

QCoro::Task<bool> SplashController::installUpdate(QString installerUrl)
{
    // A second call while one is running completes false; Reset clears the flag on every way out,
    // including exceptions and each co_return.
    if (installing_)
        co_return false;
    installing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{installing_};

    const QString path = installerPath();
    try {
        log_->trace("Downloading update package");
        if (path.isEmpty())
            throw std::runtime_error("no private folder for the installer");
        const QUrl url(installerUrl);
        if (!isFetchable(url))
            throw std::runtime_error("the installer address is not an http(s) address");
        // A file left under this name by an earlier attempt is removed before the download.
        if (QFile::exists(path))
            QFile::remove(path);
        co_await downloadToFile(url, path);

        QString why;
        bool trusted = false;
#if defined(Q_OS_WIN)
        trusted = InstallerVerifier::verifyWithOperatingSystem(path, &why);
        if (!trusted) {
            QFile::remove(path);
            log_->error(withError(QStringLiteral("Update package rejected"), QStringLiteral("SignatureError"), why));
            co_return false;
        }
        if (beforeInstallerStart_)
            beforeInstallerStart_(path);
        log_->trace("Starting update package");
        QProcess installer;
        installer.setProgram(path);
#else
        // The signature travels beside the installer; it proves the file comes from whoever holds
        // the private half of the configured key, whatever served it.
        const QUrl sigUrl(installerUrl + QStringLiteral(".sig"));
        int status = 0;
        // No timedOut is passed: a silent host leaves status 0, which the check below reports as
        // no signature.
        const QByteArray signature = co_await fetch(sigUrl, &status, FetchLimit::Inactivity, nullptr);
        // The file is opened once: the signature is checked on this open file and the program
        // started is this open file, so nothing put under the name in between can run.
        QFile opened;
        // O_NOFOLLOW refuses a symbolic link at the path, and O_CLOEXEC keeps the descriptor out
        // of any other child process.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // When QFile cannot take the descriptor it is closed here; once taken, QFile owns it and
        // closes it.
        if (fd < 0 || !opened.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            throw std::runtime_error(("the installer cannot be opened: " + path).toStdString());
        }
        // The signature is checked only on a 200 answer; any other status leaves the file
        // untrusted, with the status in the reason.
        if (status == 200)
            trusted = InstallerVerifier(Deployment::current().installerPublicKey).verifyDetached(opened, signature, &why);
        else
            why = QStringLiteral("no signature could be fetched (status %1)").arg(status);
        if (!trusted) {
            opened.close();
            QFile::remove(path);
            log_->error(withError(QStringLiteral("Update package rejected"), QStringLiteral("SignatureError"), why));
            co_return false;
        }
        // Permissions are set through the descriptor, to owner-only read, write and execute, on
        // the very file that was verified.
        if (::fchmod(fd, 0700) != 0)
            throw std::runtime_error("the installer cannot be made executable");
        if (beforeInstallerStart_)
            beforeInstallerStart_(path);

        log_->trace("Starting update package");
        QProcess installer;
        // The child reaches the same open file through its inherited descriptor number, never
        // through the path.
        installer.setProgram(QStringLiteral("/proc/self/fd/%1").arg(fd));
        // The child keeps the descriptor across exec (it is close-on-exec here), so the program
        // it runs, and a script's interpreter reading it, get the verified file.
        installer.setChildProcessModifier([fd] { ::fcntl(fd, F_SETFD, 0); });
#endif
        installer.start();
        auto process = qCoro(installer);
        // Start failures throw and end in the catch below; an installer that is already gone is
        // not awaited.
        const bool started = co_await process.waitForStarted();
        if (!started)
            throw std::runtime_error(("the installer could not be started: " + installer.errorString()).toStdString());
        if (installer.state() != QProcess::NotRunning)
            co_await qCoro(&installer, &QProcess::finished);
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Update failed"), e));
        co_return false;
    }
    // The installer has run: the program ends here with 0, and the rest of the start-up
    // sequence (FFmpeg, the home shell) does not run.
    ended_ = true;
    exit_(0);
    co_return true;
}

}  // namespace vorna
