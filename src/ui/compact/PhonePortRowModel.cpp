/*
 * Takes whole new row lists and tells the view as little as each one needs. The same keys in the
 * same order lead to row-wise signals that carry the old looks; any other list resets the model.
 * The count of sending rows is kept in step on both paths, so asking for it costs no scan.
 */
#include "ui/compact/PhonePortRowModel.h"

#include <algorithm>

namespace {
// What decides a row's height besides the width.
bool sameHeight(const PhonePortRow &a, const PhonePortRow &b)
{
    // The detail line counts by being there or not, while a refusal counts by its full text.
    return a.name == b.name && a.detailLine().isEmpty() == b.detailLine().isEmpty() && a.refusal == b.refusal;
}

int sendingIn(const QList<PhonePortRowModel::Entry> &entries)
{
    return int(std::count_if(entries.begin(), entries.end(), [](const auto &e) { return e.row.sending; }));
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
        sending_ = sendingIn(entries_);
        endResetModel();
        return;
    }
    QList<int> changed;
    QList<Change> changes;
    bool relayout = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Rows that look the same are left out of the signals but still replaced below, which
        // brings in their new actions.
        if (!entries[i].row.looksLike(entries_[i].row)) {
            changed.append(int(i));
            relayout = relayout || !sameHeight(entries[i].row, entries_[i].row);
            sending_ += int(entries[i].row.sending) - int(entries_[i].row.sending);
            // Moves the old row out, so it has to follow the comparisons and the count that read
            // it.
            changes.append({int(i), std::move(entries_[i].row)});
        }
    }
    entries_ = std::move(entries);
    if (!changes.isEmpty())
        Q_EMIT rowsChanged(changes);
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

#include "moc_PhonePortRowModel.cpp"
