#include "ui/presets/LabelBufferModel.h"

LabelBufferModel::LabelBufferModel(PortKind kind, QObject *parent)
    : QAbstractListModel(parent)
    , kind_(kind)
{ }

void LabelBufferModel::rebuild(const QList<Port> &ports, const QMap<qint64, QString> *imported)
{
    QHash<int, QString> pending;
    for (const Editable &row : std::as_const(rows_)) {
        if (row.changed())
            pending.insert(row.index, row.name);
    }
    QList<Editable> rebuilt;
    rebuilt.reserve(ports.size());
    for (const Port &port : ports) {
        Editable row{kind_, port.index, port.number(), port.label, port.label};
        if (imported && imported->contains(port.index))
            row.name = port.label;
        else if (const auto typed = pending.constFind(port.index); typed != pending.cend())
            row.name = *typed;
        rebuilt.append(row);
    }
    beginResetModel();
    rows_ = std::move(rebuilt);
    endResetModel();
}

QList<LabelBufferModel::Editable> LabelBufferModel::changedRows() const
{
    QList<Editable> changed;
    for (const Editable &row : rows_) {
        if (row.changed())
            changed.append(row);
    }
    return changed;
}

void LabelBufferModel::revert(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    setData(index(row), rows_[row].original, Qt::EditRole);
}

int LabelBufferModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant LabelBufferModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Editable &row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return (kind_ == PortKind::source ? QStringLiteral("Source %1 name")
                                          : QStringLiteral("Destination %1 name"))
            .arg(row.number);
    case numberRole:
        return row.number;
    case originalRole:
        return row.original;
    case changedRole:
        return row.changed();
    default:
        return {};
    }
}

bool LabelBufferModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size())
        return false;
    Editable &row = rows_[index.row()];
    const QString name = value.toString();
    if (name == row.name)
        return true;
    row.name = name;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags LabelBufferModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

#include "moc_LabelBufferModel.cpp"
