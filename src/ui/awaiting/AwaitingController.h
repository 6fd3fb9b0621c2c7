#pragma once

#include "core/BaseController.h"
#include "model/ModelTypes.h"
#include "startup/AwaitingActions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include <qcorotask.h>

namespace vorna {
class DatabaseService;
class DownloadService;
class AnalitycsService;
}  // namespace vorna

namespace vorna::ui {

class AlbumListModel;

// The awaiting screen: freshly imported albums, each with its format picker, the destination
// folder, and the commands that trim the list and queue it. Format choice and queueing are the
// AwaitingActions shared with the headless mode; this adds what needs a person: the folder
// picker, the dialogs and the toast.
//
// Invokables return at once; the work runs on and reports through the properties (and the
// `*Task` forms, which tests await).
class AwaitingController : public vorna::BaseController {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/lists/AlbumListModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Built by the awaiting route")
    Q_PROPERTY(vorna::ui::AlbumListModel* albums READ albums CONSTANT)
    Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY isFirstLaunchChanged)
    Q_PROPERTY(QString destinationFolder READ destinationFolder NOTIFY destinationFolderChanged)
    Q_PROPERTY(bool lineExpanded READ lineExpanded WRITE setLineExpanded NOTIFY lineExpandedChanged)
    Q_PROPERTY(bool formatMenuOpen READ formatMenuOpen WRITE setFormatMenuOpen NOTIFY formatMenuOpenChanged)
    Q_PROPERTY(QVariantList formatEntries READ formatEntries CONSTANT)
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY awaitingCountChanged)
    Q_PROPERTY(bool canAddToQueue READ canAddToQueue NOTIFY canAddToQueueChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // Looks the services up in the registry.
    explicit AwaitingController(QObject* parent = nullptr);
    AwaitingController(DownloadService* downloads, DatabaseService* database, AnalitycsService* analytics,
                       QObject* parent = nullptr);
    ~AwaitingController() override;

    AlbumListModel* albums() const { return albums_; }
    bool isFirstLaunch() const { return isFirstLaunch_; }
    QString destinationFolder() const { return destinationFolder_; }
    bool lineExpanded() const { return lineExpanded_; }
    void setLineExpanded(bool expanded);
    bool formatMenuOpen() const { return formatMenuOpen_; }
    void setFormatMenuOpen(bool open);
    int awaitingCount() const;
    bool canAddToQueue() const { return awaitingCount() > 0 && !isFirstLaunch_; }
    bool busy() const { return busy_ > 0; }

    // The album picker's entries, in order: a disabled heading ("format_lossless", then
    // "format_lossy") before each non-empty group, then one entry per format. Each entry is
    // {name, label, headingKey, enabled}: headings carry their text id in headingKey, formats
    // their `name` and `label`. CD variants are not offered.
    static QVariantList formatEntries();
    // "lossless", "lossy", or "" for the formats the picker skips (the CD variants).
    static QString formatGroup(const QString& name);

    // Reads the first-launch state and the storage location from the settings.
    Q_INVOKABLE void onInit();
    Q_INVOKABLE void updateAlbumFormat(const QString& albumId, const QString& formatName);
    Q_INVOKABLE void selectDownloadFolder();
    Q_INVOKABLE void addToQueue();
    Q_INVOKABLE void clearAwaitingQueue();
    Q_INVOKABLE void removeProduct(const QString& albumId);
    Q_INVOKABLE void removeTrack(const QString& albumId, const QString& trackId);
    Q_INVOKABLE void removeCd(const QString& albumId, int disc);
    Q_INVOKABLE void removeGoodie(const QString& albumId, const QString& goodieId);

    QCoro::Task<void> updateAlbumFormatTask(QString albumId, QString formatName);
    QCoro::Task<void> selectDownloadFolderTask();
    // True when the albums went to the queue.
    QCoro::Task<bool> addToQueueTask();
    QCoro::Task<void> removeProductTask(QString albumId);
    QCoro::Task<void> removeTrackTask(QString albumId, QString trackId);
    QCoro::Task<void> removeCdTask(QString albumId, int disc);

signals:
    void isFirstLaunchChanged();
    void destinationFolderChanged();
    void lineExpandedChanged();
    void formatMenuOpenChanged();
    void awaitingCountChanged();
    void canAddToQueueChanged();
    void busyChanged();
    // The albums went to the queue (`count` of them).
    void queued(int count);

private:
    AlbumPtr findAlbum(const QString& albumId) const;
    QCoro::Task<void> dropEmptyOrRefresh(AlbumPtr album);
    void setIsFirstLaunch(bool v);
    void setDestinationFolder(const QString& folder);
    void run(QCoro::Task<void> task, const QString& what);

    QPointer<DownloadService> downloads_;
    QPointer<DatabaseService> database_;
    QPointer<AnalitycsService> analytics_;
    // Shared with the running operations: queueing closes the overlay, and this controller with it,
    // before the operation is over.
    std::shared_ptr<AwaitingActions> actions_;
    AlbumListModel* albums_ = nullptr;
    bool isFirstLaunch_ = false;
    QString destinationFolder_;
    bool lineExpanded_ = false;
    bool formatMenuOpen_ = false;
    int busy_ = 0;
    int lastAwaitingCount_ = 0;
};

}  // namespace vorna::ui
