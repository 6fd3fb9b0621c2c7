/*
 * Presents one album's goodies as flat list rows and keeps its own copy of the album's goodie
 * pointers, so that changes to that list can be told to views as single-row operations. `sync`
 * brings the copy in line with `album_->goodies`: removals first, then insertions, and a reset
 * when only the order differs. `goodieChanged` turns a change set into `dataChanged` for the rows
 * whose key matches. Every role is read straight from the shared goodie objects, so the signals
 * only tell views when to read again.
 */
#include "ui/lists/GoodieListModel.h"

#include "core/Utils.h"
#include "model/AlbumModel.h"
#include "ui/lists/StateLabels.h"

namespace vorna::ui {

using Change = DownloadQueue::Change;

namespace {
// A goodie without an id gets an empty key, and `goodieChanged` matches rows by this key.
QString goodieKey(const GoodieModel& goodie)
{
    return goodie.id ? QString::number(*goodie.id) : QString();
}
}  // namespace

// The rows start as a copy of the album's list, so a later `sync` has an earlier state to compare
// against.
GoodieListModel::GoodieListModel(AlbumPtr album, QObject* parent)
    : QAbstractListModel(parent), album_(std::move(album)), rows_(album_->goodies)
{
}

int GoodieListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

GoodiePtr GoodieListModel::goodieAt(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row) : GoodiePtr();
}

QHash<int, QByteArray> GoodieListModel::roleNames() const
{
    return {
        {GoodieIdRole, "goodieId"},
        {TitleRole, "title"},
        {SizeTextRole, "sizeText"},
        {StateRole, "state"},
        {StateLabelKeyRole, "stateLabelKey"},
        {StateColorRole, "stateColor"},
    };
}

QVariant GoodieListModel::data(const QModelIndex& index, int role) const
{
    const GoodiePtr goodie = goodieAt(index.row());
    // An out-of-range row gets a null pointer from `goodieAt`, and child indexes are refused, so
    // both read as no value.
    if (!goodie || index.parent().isValid())
        return {};
    switch (role) {
    case GoodieIdRole: return goodieKey(*goodie);
    case Qt::DisplayRole:
    case TitleRole:
        // An empty description counts as missing, and the name is used instead; without either,
        // the title is an empty string.
        return goodie->description && !goodie->description->isEmpty() ? *goodie->description
                                                                      : goodie->name.value_or(QString());
    case SizeTextRole: return utils::filesize(goodie->size.value_or(QString()));
    case StateRole: return productStateName(goodie->currentState);
    case StateLabelKeyRole: {
        const char* key = stateLabel(goodie->currentState).key;
        return key ? QString::fromLatin1(key) : QString();
    }
    case StateColorRole: return stateLabel(goodie->currentState).color;
    default: return {};
    }
}

void GoodieListModel::sync()
{
    const QList<GoodiePtr> target = album_->goodies;
    if (target == rows_)
        return;
    const int before = int(rows_.size());
    // Example: rows [A,B,C] with target [A,C,D]. This pass removes B, giving [A,C], and the next
    // pass inserts D at row 2. No reset follows and the count stays at 3.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (target.contains(rows_.at(i)))
            continue;
        beginRemoveRows({}, i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
    for (int i = 0; i < target.size(); ++i) {
        if (i < rows_.size() && rows_.at(i) == target.at(i))
            continue;
        // The goodie is already listed at another place, so this is a reorder; the reset below
        // handles it.
        if (rows_.contains(target.at(i)))
            break;
        beginInsertRows({}, i, i);
        rows_.insert(i, target.at(i));
        endInsertRows();
    }
    if (rows_ != target) {
        beginResetModel();
        rows_ = target;
        endResetModel();
    }
    if (rows_.size() != before)
        emit countChanged();
}

void GoodieListModel::goodieChanged(const QString& goodieId, DownloadQueue::Changes what)
{
    QList<int> roles;
    if (what & Change::State)
        roles << StateRole << StateLabelKeyRole << StateColorRole;
    if (what & Change::Size)
        roles << SizeTextRole;
    if (what & Change::Other)
        roles << TitleRole;
    if (roles.isEmpty())
        return;
    // Every row with a matching key is told, each as its own `dataChanged` limited to the
    // collected roles.
    for (int row = 0; row < rows_.size(); ++row)
        if (goodieKey(*rows_.at(row)) == goodieId)
            emit dataChanged(index(row), index(row), roles);
}

}  // namespace vorna::ui
