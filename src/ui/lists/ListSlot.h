#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

// A fixed place in a view for the rows of whichever list it is pointed at. Pointing it at another
// list of the same kind tells the rows the two share as changed, and only the difference in length
// as inserted or removed, so a Repeater over it keeps its lines and rebinds them instead of
// destroying and building them again. A row of the album list that the view reuses for another
// album therefore keeps its twenty track lines.
//
// Between two `source`s the roles must be the same: they are read from the first one and kept.
class ListSlot : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ListSlot(QObject* parent = nullptr);

    QAbstractItemModel* source() const { return source_; }
    void setSource(QAbstractItemModel* source);
    int count() const { return count_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void countChanged();

private:
    void attach();
    void detach();
    void sourceGone();

    QPointer<QAbstractItemModel> source_;
    // Rows as this slot last told them: the source may already be gone or changed when we tell.
    int count_ = 0;
    QHash<int, QByteArray> roles_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace vorna::ui
