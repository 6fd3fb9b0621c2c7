#pragma once

#include "download/DownloadQueue.h"
#include "model/ModelTypes.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

// The goodies (booklets, videos...) of one album as list rows, fed by the album list model that
// hands it out.
class GoodieListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed out by an album list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        GoodieIdRole = Qt::UserRole + 1,
        TitleRole,          // the description, or the name when there is none
        SizeTextRole,       // "-" until the goodie is downloaded
        StateRole,
        StateLabelKeyRole,
        StateColorRole,
    };
    Q_ENUM(Role)

    GoodieListModel(AlbumPtr album, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    GoodiePtr goodieAt(int row) const;

    void sync();
    void goodieChanged(const QString& goodieId, DownloadQueue::Changes what);

signals:
    void countChanged();

private:
    AlbumPtr album_;
    QList<GoodiePtr> rows_;
};

}  // namespace vorna::ui
