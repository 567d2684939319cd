#include "ui/compact/PhonePortRowModel.h"

namespace {
// What decides a row's height besides the width.
bool sameHeight(const PhonePortRow &a, const PhonePortRow &b)
{
    return a.name == b.name && a.detailLine().isEmpty() == b.detailLine().isEmpty() && a.refusal == b.refusal;
}
} // namespace

void PhonePortRowModel::setEntries(QList<Entry> entries)
{
    bool sameKeys = entries.size() == entries_.size();
    for (qsizetype i = 0; sameKeys && i < entries.size(); ++i)
        sameKeys = entries[i].key == entries_[i].key;
    if (!sameKeys) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
        return;
    }
    QList<int> changed;
    bool relayout = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].row.looksLike(entries_[i].row)) {
            changed.append(int(i));
            relayout = relayout || !sameHeight(entries[i].row, entries_[i].row);
        }
    }
    entries_ = std::move(entries);
    if (relayout) {
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
        return;
    }
    if (!changed.isEmpty())
        Q_EMIT rowsRestyled(changed);
}

int PhonePortRowModel::rowOf(int key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key == key)
            return int(i);
    }
    return -1;
}

int PhonePortRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant PhonePortRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entries_[index.row()].row.accessibleText();
    return {};
}
