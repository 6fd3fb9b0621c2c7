#include "startup/StartupServiceImpl.h"

#include "core/Globals.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"

#include <QDir>
#include <QFile>

namespace vorna {

StartupServiceImpl::StartupServiceImpl()
    : database_(Registry::instance().find<DatabaseService>(QStringLiteral("DatabaseService"))),
      downloads_(Registry::instance().find<DownloadService>(QStringLiteral("DownloadService"))),
      log_(getLogger(QStringLiteral("StartupService")))
{
}

QCoro::Task<void> StartupServiceImpl::deletePartialFiles(QString folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        co_return;
    try {
        const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) {
            if (!entry.filePath().endsWith(QLatin1String(".partial")))
                continue;
            QFile file(entry.filePath());
            if (!file.remove())
                throw std::runtime_error((entry.filePath() + QStringLiteral(": ") + file.errorString()).toStdString());
        }
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Remove partial file error"), e));
    }
}

QCoro::Task<bool> StartupServiceImpl::startupCheck()
{
    const QList<AlbumPtr> history = database_->getHistory();
    for (const AlbumPtr& album : history) {
        if (!album->downloadFolder || album->downloadFolder->isEmpty())
            continue;
        co_await deletePartialFiles(*album->downloadFolder);
        // A transfer cut short by the end of the last run starts again from the queue.
        for (const TrackPtr& track : album->tracks)
            if (track->currentState == ProductState::downloading)
                track->currentState = ProductState::pending;
    }
    if (!history.isEmpty()) {
        downloads_->queue()->append(DownloadQueue::List::queue, history);
        co_await downloads_->resetState();
        downloads_->refreshListCount();
    }

    Settings* settings = database_->settings();
    if (!settings)
        settings = co_await database_->getSettings();
    if (settings->lastToken && !settings->lastToken->isEmpty()) {
        pendingToken = *settings->lastToken;
        settings->lastToken.reset();
        co_await database_->saveSettings();
    }

    if (pendingToken && !pendingToken->isEmpty()) {
        const QString token = *pendingToken;
        co_await downloads_->updateOrderProducts(token);
        pendingToken.reset();
    }
    co_return true;
}

}  // namespace vorna
