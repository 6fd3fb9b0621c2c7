/*
 * Stands in front of whichever item model `source` points at and repeats its top-level rows
 * through a row count of its own. A change of source is told as the smallest row change: the
 * length difference is removed or inserted, and the rows both lists share are marked changed.
 * After that, the source's own insert, remove, move, change and reset signals are passed on for
 * top-level rows. If the source is destroyed, its rows leave the slot. `count_` always follows
 * what the slot has announced, not what the source currently holds.
 */
#include "ui/lists/ListSlot.h"

namespace vorna::ui {

ListSlot::ListSlot(QObject* parent) : QAbstractListModel(parent) {}

int ListSlot::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

QVariant ListSlot::data(const QModelIndex& index, int role) const
{
    // The row is checked against `count_`, not the source's row count, so reads stay within the
    // rows the view was told about.
    if (!source_ || index.parent().isValid() || index.row() < 0 || index.row() >= count_)
        return {};
    return source_->data(source_->index(index.row(), 0), role);
}

QHash<int, QByteArray> ListSlot::roleNames() const
{
    // After the first source, the roles kept from it are always answered, even when no source is
    // set.
    return roles_.isEmpty() && source_ ? source_->roleNames() : roles_;
}

void ListSlot::setSource(QAbstractItemModel* source)
{
    if (source == source_)
        return;
    detach();
    const int before = count_;
    const int after = source ? source->rowCount() : 0;
    // Roles are taken only from the first source and never replaced afterwards.
    if (source && roles_.isEmpty())
        roles_ = source->roleNames();
    // Shorter: the tail goes first, while the rows still read from the old list.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        count_ = after;
        endRemoveRows();
    }
    source_ = source;
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        count_ = after;
        endInsertRows();
    }
    // The rows both lists have now show the new list.
    if (std::min(before, after) > 0)
        emit dataChanged(index(0), index(std::min(before, after) - 1));
    // Connecting only after the switch has been told keeps the new source's signals out of the
    // switch itself.
    attach();
    emit sourceChanged();
    if (before != after)
        emit countChanged();
}

void ListSlot::attach()
{
    if (!source_)
        return;
    QAbstractItemModel* s = source_;
    // The source's own changes pass through as they are, row for row.
    connections_ << connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
                            [this](const QModelIndex& parent, int first, int last) {
                                // Child rows of the source are not repeated, so their begin and
                                // end signals are both skipped.
                                if (!parent.isValid())
                                    beginInsertRows({}, first, last);
                            });
    connections_ << connect(s, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid())
            return;
        // `count_` changes between begin and end so that `rowCount` already gives the new length
        // when views react to `endInsertRows`.
        count_ += last - first + 1;
        endInsertRows();
        emit countChanged();
    });
    connections_ << connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                            [this](const QModelIndex& parent, int first, int last) {
                                if (!parent.isValid())
                                    beginRemoveRows({}, first, last);
                            });
    connections_ << connect(s, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid())
            return;
        count_ -= last - first + 1;
        endRemoveRows();
        emit countChanged();
    });
    connections_ << connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this,
                            [this](const QModelIndex& from, int first, int last, const QModelIndex& to, int row) {
                                if (!from.isValid() && !to.isValid())
                                    beginMoveRows({}, first, last, {}, row);
                            });
    connections_ << connect(s, &QAbstractItemModel::rowsMoved, this,
                            [this](const QModelIndex& from, int, int, const QModelIndex& to, int) {
                                if (!from.isValid() && !to.isValid())
                                    endMoveRows();
                            });
    connections_ << connect(s, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                                if (!topLeft.parent().isValid())
                                    emit dataChanged(index(topLeft.row()), index(bottomRight.row()), roles);
                            });
    connections_ << connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connections_ << connect(s, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset, the length is read anew from the source, because no row-by-row count is
        // available.
        count_ = source_ ? source_->rowCount() : 0;
        endResetModel();
        emit countChanged();
    });
    // The slot's own `sourceGone` makes the source's rows leave the slot when the source is
    // destroyed.
    connections_ << connect(s, &QObject::destroyed, this, &ListSlot::sourceGone);
}

void ListSlot::detach()
{
    for (const QMetaObject::Connection& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
}

void ListSlot::sourceGone()
{
    // The list went away under us (its album left the queue): its rows go with it.
    detach();
    if (count_ > 0) {
        beginRemoveRows({}, 0, count_ - 1);
        count_ = 0;
        // The source is cleared before `endRemoveRows`, so any read during that signal returns
        // nothing.
        source_ = nullptr;
        endRemoveRows();
        emit countChanged();
    }
    source_ = nullptr;
    emit sourceChanged();
}

}  // namespace vorna::ui
