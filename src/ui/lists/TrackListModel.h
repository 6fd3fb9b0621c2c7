#pragma once

#include "download/DownloadQueue.h"
#include "model/ModelTypes.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

// The tracks of one album, or of one of its CDs (`disc` above 0), as list rows. The album list
// model that hands it out feeds it the queue's track signals; rows follow the album's track list
// with exact inserts and removals.
class TrackListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed out by an album list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int disc READ disc CONSTANT)

public:
    enum Role {
        TrackIdRole = Qt::UserRole + 1,
        TrackNumberRole,
        TitleRole,        // with work and version
        DiscRole,
        FormatRole,       // the chosen output format
        QualityRole,
        SizeTextRole,     // "" while the size is unknown
        StateRole,        // the state's name: "idle", "downloading", ...
        StateLabelKeyRole,  // text id of the state label, "" when no label is shown
        StateColorRole,
        ProgressRole,     // 0.0 to 1.0
    };
    Q_ENUM(Role)

    TrackListModel(DownloadQueue* queue, AlbumPtr album, int disc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    int disc() const { return disc_; }
    const AlbumPtr& album() const { return album_; }
    TrackPtr trackAt(int row) const;

    // Follows the album's track list (tracks removed or added) with row operations.
    void sync();
    // A track changed in place; progress ticks are only marked, for flushProgress.
    void trackChanged(const QString& trackId, DownloadQueue::Changes what);
    void markProgress(const QString& trackId);
    void flushProgress();
    // Every row's format changed (the album's format was set).
    void formatChanged();

signals:
    void countChanged();

private:
    QList<TrackPtr> wanted() const;
    QList<int> rowsOf(const QString& trackId) const;

    DownloadQueue* queue_;
    AlbumPtr album_;
    int disc_;
    QList<TrackPtr> rows_;
    QSet<QString> dirty_;
};

}  // namespace vorna::ui
