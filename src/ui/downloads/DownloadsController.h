#pragma once

#include "core/BaseController.h"
#include "model/ModelTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

#include <qcorotask.h>

namespace vorna {
class DatabaseService;
class DownloadService;
}  // namespace vorna

namespace vorna::ui {

class AlbumListModel;

// The downloads screen: the queue as a list, the limit of simultaneous downloads, and the queue
// commands. Most commands are thin calls into the download service; the main button adds a
// guard against double presses.
class DownloadsController : public vorna::BaseController {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/lists/AlbumListModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the downloads route")
    Q_PROPERTY(vorna::ui::AlbumListModel* albums READ albums CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY statusChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY statusChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY statusChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY statusChanged)
    Q_PROPERTY(int concurrentDownloads READ concurrentDownloads NOTIFY concurrentDownloadsChanged)
    Q_PROPERTY(QString mainButtonKey READ mainButtonKey NOTIFY statusChanged)
    Q_PROPERTY(QString mainButtonIcon READ mainButtonIcon NOTIFY statusChanged)
    Q_PROPERTY(bool canRemoveFinished READ canRemoveFinished NOTIFY statusChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Looks the services up in the registry.
    explicit DownloadsController(QObject* parent = nullptr);
    DownloadsController(DownloadService* downloads, DatabaseService* database, QObject* parent = nullptr);
    ~DownloadsController() override;

    AlbumListModel* albums() const { return albums_; }
    bool isEmpty() const;
    bool isPaused() const;
    int activeCount() const;
    int pendingCount() const;
    int doneCount() const;
    // The limit the selector shows: the stored one when the page is built, then what the user
    // picked here (applied at once, not stored).
    int concurrentDownloads() const { return concurrentDownloads_; }
    // Text id and icon ("play", "pause") of the main button.
    QString mainButtonKey() const;
    QString mainButtonIcon() const;
    bool canRemoveFinished() const { return doneCount() > 0; }
    bool busy() const { return busy_; }

    // How long the main button ignores presses after one.
    void setGuardInterval(std::chrono::milliseconds interval) { guard_ = interval; }

    Q_INVOKABLE void onInit();
    Q_INVOKABLE void onReady() { onInit(); }
    Q_INVOKABLE void sortByTitle();
    Q_INVOKABLE void retryAlbum(const QString& albumId);
    Q_INVOKABLE void openFolder(const QString& albumId);
    Q_INVOKABLE void pressDownloadButton();
    Q_INVOKABLE void startDownload();
    Q_INVOKABLE void pauseDownload();
    Q_INVOKABLE void resumeDownload();
    // Asks for confirmation, then empties the queue.
    Q_INVOKABLE void requestClearQueue();
    Q_INVOKABLE void clearQueue();
    Q_INVOKABLE void removeFinishedContent();
    Q_INVOKABLE void updateSimultaneousDownloads(int n);
    // Remembers whether the album's row is expanded, across restarts.
    Q_INVOKABLE void setExpanded(const QString& albumId, bool expanded);

    QCoro::Task<void> requestClearQueueTask();

signals:
    void isEmptyChanged();
    void statusChanged();
    void concurrentDownloadsChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    QPointer<DownloadService> downloads_;
    QPointer<DatabaseService> database_;
    AlbumListModel* albums_ = nullptr;
    int concurrentDownloads_ = 2;
    bool busy_ = false;
    bool lastEmpty_ = true;
    std::chrono::milliseconds guard_{1000};
};

}  // namespace vorna::ui
