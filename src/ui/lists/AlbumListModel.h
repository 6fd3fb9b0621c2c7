#pragma once

#include "download/DownloadQueue.h"
#include "model/ModelTypes.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

class TrackListModel;
class GoodieListModel;

// The awaiting list or the download queue as list rows. Rows point at the shared albums and
// follow the queue owner's signals row by row: inserts, removals and moves as such, changes as
// dataChanged of that row limited to the roles the change touched. Transfer progress is
// gathered and redrawn at most every `progressInterval` per row.
//
// Each album's tracks (all, or one CD's) and goodies are child models handed out by `tracks` and
// `goodies`; they live as long as the album is listed here.
class AlbumListModel : public QAbstractListModel {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/lists/TrackListModel.h")
    Q_MOC_INCLUDE("ui/lists/GoodieListModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        AlbumIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        CoverRole,          // the cover's address, "" when the album has none
        FormatRole,         // the chosen output format
        QualityRole,        // "24-Bit - 96 kHz"
        SizeTextRole,       // the album size as the lists print it
        TrackCountRole,
        CdCountRole,
        StateRole,          // the state's name: "idle", "downloading", ...
        StateLabelKeyRole,  // text id of the state label, "" when no label is shown
        StateColorRole,     // the AppColor role of the label's dot
        IsExpandedRole,     // writable: stored with the album
        ProgressRole,       // share of the album's bytes on disk, 0.0 to 1.0
        CdSectionsRole,     // [{disc, trackCount}], empty for an album of one CD
        ShowGoodiesRole,    // the goodies are listed (albums of one CD only)
        TracksRole,         // TrackListModel of all tracks
        GoodiesRole,        // GoodieListModel
    };
    Q_ENUM(Role)

    static constexpr int progressInterval = 250;  // ms

    AlbumListModel(DownloadQueue* queue, DownloadQueue::List list, QObject* parent = nullptr);
    ~AlbumListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    DownloadQueue::List list() const { return list_; }
    AlbumPtr albumAt(int row) const;
    int rowOf(const QString& albumId) const;

    // The tracks of the album at `row`: all of them (`disc` 0) or those of one CD.
    Q_INVOKABLE vorna::ui::TrackListModel* tracks(int row, int disc = 0) const;
    Q_INVOKABLE vorna::ui::GoodieListModel* goodies(int row) const;

signals:
    void countChanged();

private:
    struct Children {
        QHash<int, TrackListModel*> tracks;  // by disc, 0 for all
        GoodieListModel* goodies = nullptr;
    };

    void onInserted(DownloadQueue::List list, int first, int last);
    void onRemoved(DownloadQueue::List list, int first, int last, const QStringList& ids);
    void onMoved(DownloadQueue::List list, int from, int to);
    void onAlbumChanged(DownloadQueue::List list, int row, const QString& albumId, DownloadQueue::Changes what);
    void onTrackChanged(const QString& albumId, const QString& trackId, DownloadQueue::Changes what);
    void onGoodieChanged(const QString& albumId, const QString& goodieId, DownloadQueue::Changes what);
    void onTrackProgress(const QString& albumId, const QString& trackId);
    void scheduleProgress();
    void flushProgress();
    void dropChildren(const QString& albumId);
    QVariantList cdSections(const AlbumModel& album) const;
    double progressOf(const AlbumModel& album) const;

    DownloadQueue* queue_;
    DownloadQueue::List list_;
    QList<AlbumPtr> rows_;
    mutable QHash<QString, Children> children_;
    QHash<QString, QVariantList> sections_;  // last told CD sections, by album id
    QSet<QString> dirtyAlbums_;
    QTimer progressTimer_;
};

}  // namespace vorna::ui
