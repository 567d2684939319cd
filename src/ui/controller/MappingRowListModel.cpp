/*
 * Keeps a copy of the rows and asks two callables for a row's look or spoken text at each `data`
 * call, caching neither. A change in what they read therefore shows only after `relook` or another
 * signal makes the view ask again.
 */
#include "ui/controller/MappingRowListModel.h"

// Both callables run for as long as the model is in use, so whatever they capture must live that
// long too.
MappingRowListModel::MappingRowListModel(std::function<MappingRowLook(const MapRow &)> look,
                                         std::function<QString(const MapRow &)> spoken, QObject *parent)
    : QAbstractListModel(parent)
    , look_(std::move(look))
    , spoken_(std::move(spoken))
{ }

int MappingRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant MappingRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const MapRow &row = rows_[index.row()];
    switch (role) {
    case lookRole:
        return QVariant::fromValue(look_(row));
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return spoken_(row);
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Space edits the row");
    default:
        return {};
    }
}

void MappingRowListModel::reset(const QList<MapRow> &rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void MappingRowListModel::update(const QList<MapRow> &rows)
{
    // Rows are compared by position, which needs equal counts; otherwise the reset invalidates the
    // view's indexes, and `find` gives a row's new position by id.
    if (rows.size() != rows_.size()) {
        reset(rows);
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows_[i] == rows[i])
            continue;
        rows_[i] = rows[i];
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
}

void MappingRowListModel::relook()
{
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
}

int MappingRowListModel::find(const QUuid &id) const
{
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return int(i);
    return -1;
}

#include "moc_MappingRowListModel.cpp"
