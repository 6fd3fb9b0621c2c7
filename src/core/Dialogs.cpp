/*
 * Keeps one process-wide Dialogs object, a LoggingDialogs from the first call on, and hands it out
 * by reference; the logging answers write the question to the "Dialogs" logger and complete at
 * once with a fixed answer.
 */
#include "core/Dialogs.h"

#include "core/Logger.h"

namespace vorna {

namespace {
std::shared_ptr<Dialogs>& current()
{
    static std::shared_ptr<Dialogs> dialogs = std::make_shared<LoggingDialogs>();
    return dialogs;
}

Logger log()
{
    return getLogger(QStringLiteral("Dialogs"));
}
}  // namespace

Dialogs& dialogs()
{
    return *current();
}

void setDialogs(std::shared_ptr<Dialogs> dialogs)
{
    // An empty pointer brings back a fresh LoggingDialogs, so dialogs() always has an object to
    // return.
    current() = dialogs ? std::move(dialogs) : std::make_shared<LoggingDialogs>();
}

QCoro::Task<bool> LoggingDialogs::showConnectionError()
{
    log()->warn("Connection error: the start-up check could not be completed.");
    co_return true;
}

QCoro::Task<bool> LoggingDialogs::showDownloadingError()
{
    log()->warn("Download error: the download information is unavailable.");
    co_return true;
}

QCoro::Task<bool> LoggingDialogs::showFolderNotWritableError()
{
    log()->warn("The chosen folder is not writable.");
    co_return true;
}

QCoro::Task<bool> LoggingDialogs::showClearQueueDialog()
{
    // The only logging answer that is false, so nothing is cleared without a window.
    log()->info("Clear the queue? Answered no.");
    co_return false;
}

QCoro::Task<bool> LoggingDialogs::showMessage(const QString& title, const QString& text)
{
    log()->warn("{}: {}", title, text);
    co_return true;
}

// install is never called here, so no update runs.
QCoro::Task<void> LoggingDialogs::showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()>)
{
    log()->info("Version {} is available; the update is declined without a window.", version);
    co_return;
}

}  // namespace vorna
