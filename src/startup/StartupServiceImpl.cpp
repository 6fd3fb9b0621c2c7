#include "startup/StartupServiceImpl.h"

#include "core/Globals.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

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
        // Read through std::filesystem rather than QDir: QDir answers an unreadable folder with an
        // empty list, which would leave its partial files in place without a word.
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path root(folder.toStdU16String());
        fs::directory_iterator it(root, ec);
        if (ec)
            throw std::runtime_error((folder + QStringLiteral(": ") + QString::fromStdString(ec.message())).toStdString());
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            const fs::path path = it->path();
            const QString name = QString::fromStdU16String(path.u16string());
            if (!name.endsWith(QLatin1String(".partial")))
                continue;
            std::error_code typeError;
            if (!it->is_regular_file(typeError))
                continue;
            QFile file(name);
            if (!file.remove())
                throw std::runtime_error((name + QStringLiteral(": ") + file.errorString()).toStdString());
        }
        if (ec)
            throw std::runtime_error((folder + QStringLiteral(": ") + QString::fromStdString(ec.message())).toStdString());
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
    // The download service was built before the settings had been read, with the default number
    // of simultaneous downloads: the saved number applies from here on.
    if (settings->simultaneousDownloads() != downloads_->concurrentDownloads())
        downloads_->updateConcurrentDl(settings->simultaneousDownloads());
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
