/*
 * Each override records a short tag, or the title and text joined by a colon, in calls and
 * completes at once without showing anything.
 */
#include "RecordingDialogs.h"

namespace vorna::test {

QCoro::Task<bool> RecordingDialogs::showConnectionError()
{
    calls << QStringLiteral("connection");
    co_return true;
}

QCoro::Task<bool> RecordingDialogs::showDownloadingError()
{
    calls << QStringLiteral("downloading");
    co_return true;
}

QCoro::Task<bool> RecordingDialogs::showFolderNotWritableError()
{
    calls << QStringLiteral("folder");
    co_return true;
}

QCoro::Task<bool> RecordingDialogs::showClearQueueDialog()
{
    calls << QStringLiteral("clear");
    // Returns confirmClear, so a test chooses the answer before the service asks.
    co_return confirmClear;
}

QCoro::Task<bool> RecordingDialogs::showMessage(const QString& title, const QString& text)
{
    calls << title + QStringLiteral(": ") + text;
    co_return true;
}

QCoro::Task<void> RecordingDialogs::showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install)
{
    calls << QStringLiteral("update ") + version;
    // The install action runs only when acceptUpdate is set; otherwise updateResult keeps whatever
    // it held before.
    if (acceptUpdate)
        updateResult = co_await install();
}

}  // namespace vorna::test
