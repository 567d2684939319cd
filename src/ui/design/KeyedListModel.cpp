/*
 * Turns one list of keys into another while telling the attached views of each step. setKeys()
 * first drops the rows whose key is gone through removeGone(), then walks the wanted order from
 * the top, moving and inserting rows, and last reports the rows as changed. When the two lists
 * share no key it resets the model instead.
 */
#include "ui/design/KeyedListModel.h"

#include <QSet>

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(keys_.size());
}

int KeyedListModel::rowOfKey(const QString &key) const
{
    return int(keys_.indexOf(key));
}

void KeyedListModel::setKeys(const QStringList &wantedKeys)
{
    QStringList keys = wantedKeys;
    // A key has one row, at the first of its duplicates: rowOfKey() and the moves below find a key
    // by its first match.
    keys.removeDuplicates();
    const QSet<QString> before(keys_.cbegin(), keys_.cend());
    const bool anyKept =
        std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return before.contains(key); });
    // A list of which nothing stays (another scope, the first fill) has no place to keep.
    if (!anyKept) {
        beginResetModel();
        keys_ = keys;
        endResetModel();
        return;
    }
    removeGone(keys);
    const QSet<QString> kept(keys_.cbegin(), keys_.cend());
    // Rows before i already match the wanted order, so a kept key that is not at i stands further
    // down. From a, b, c, d to d, x, y, b: c and a are removed, d moves from row 1 to 0, then x
    // and y come in together as rows 1 to 2.
    for (int i = 0; i < keys.size();) {
        if (i < keys_.size() && keys_.at(i) == keys.at(i)) {
            ++i;
            continue;
        }
        if (kept.contains(keys.at(i))) {
            const int from = int(keys_.indexOf(keys.at(i), i));
            beginMoveRows({}, from, from, {}, i);
            keys_.move(from, i);
            endMoveRows();
            ++i;
            continue;
        }
        // A run of new keys comes in at once.
        int end = i;
        while (end + 1 < keys.size() && !kept.contains(keys.at(end + 1)))
            ++end;
        beginInsertRows({}, i, end);
        for (int k = i; k <= end; ++k)
            keys_.insert(k, keys.at(k));
        endInsertRows();
        i = end + 1;
    }
    if (!keys_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(keys_.size()) - 1));
}

// Rows whose key went, removed from the end, a run of neighbours at a time.
void KeyedListModel::removeGone(const QStringList &keys)
{
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    for (int last = int(keys_.size()) - 1; last >= 0;) {
        if (wanted.contains(keys_.at(last))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(keys_.at(first - 1)))
            --first;
        beginRemoveRows({}, first, last);
        keys_.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}
