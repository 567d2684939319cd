#include "ui/routelog/RouteLogModel.h"

#include "ui/routelog/RouteLogViewText.h"
#include "ui/routelog/WhoCell.h"

#include <QHash>
#include <QSet>

size_t qHash(const RouteLogModel::Key &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.id, key.day);
}

namespace {
// The fields that can move on for a kept entry: its attribution and proof. Comparing whole entries
// would make every row's texts just to compare them.
bool sameEntry(const RouteLogEntry &a, const RouteLogEntry &b)
{
    return a.id == b.id && a.seq == b.seq && a.origin == b.origin && a.proof == b.proof && a.peer == b.peer &&
        a.peerAddress == b.peerAddress && a.panel == b.panel;
}

bool samePress(const RouteLogPressRow &a, const RouteLogPressRow &b)
{
    return a.action == b.action && sameEntry(a.first, b.first) && a.members == b.members &&
        a.shown == b.shown && a.outputs == b.outputs && a.echoed == b.echoed && a.expected == b.expected &&
        a.slowestMs == b.slowestMs && a.span == b.span && a.continued == b.continued &&
        a.expanded == b.expanded;
}

bool sameWindow(const RouteLogWindowRow &a, const RouteLogWindowRow &b)
{
    return a.seam.has_value() == b.seam.has_value() && (!a.seam || sameEntry(*a.seam, *b.seam)) &&
        a.members == b.members && a.shown == b.shown && a.expanded == b.expanded;
}

// Whether two rows of the same id draw the same.
bool sameContent(const RouteLogRow &a, const RouteLogRow &b)
{
    if (a.value.index() != b.value.index())
        return false;
    return std::visit(
        [&b](const auto &left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b.value);
            if constexpr (std::is_same_v<T, RouteLogPressRow>)
                return samePress(left, right);
            else if constexpr (std::is_same_v<T, RouteLogWindowRow>)
                return sameWindow(left, right);
            else if constexpr (std::is_same_v<T, RouteLogRow::Day>)
                return left.text == right.text;
            else if constexpr (std::is_same_v<T, RouteLogRow::Seam> || std::is_same_v<T, RouteLogRow::Lock>)
                return sameEntry(left.entry, right.entry);
            else
                return left.dim == right.dim && sameEntry(left.entry, right.entry);
        },
        a.value);
}
// The row's id, as `RouteLogRow::id` spells it in text.
RouteLogModel::Key keyOf(const RouteLogRow &row)
{
    return std::visit(
        [](const auto &value) -> RouteLogModel::Key {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, RouteLogPressRow> || std::is_same_v<T, RouteLogWindowRow>)
                return {value.id, {}};
            else if constexpr (std::is_same_v<T, RouteLogRow::Day>)
                return {{}, value.key};
            else
                return {value.entry.id, {}};
        },
        row.value);
}

// What a row is read aloud as.
QString accessibleText(const RouteLogRow &row)
{
    if (const auto *press = std::get_if<RouteLogPressRow>(&row.value))
        return RouteLogViewText::pressAccessible(*press);
    if (const auto *window = std::get_if<RouteLogWindowRow>(&row.value))
        return RouteLogViewText::windowText(*window);
    if (const auto *day = std::get_if<RouteLogRow::Day>(&row.value))
        return day->text;
    if (const auto *seam = std::get_if<RouteLogRow::Seam>(&row.value))
        return RouteLogViewText::seamText(seam->entry);
    return row.entry() ? row.entry()->sentence() : QString();
}
} // namespace

RouteLogModel::RouteLogModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int RouteLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant RouteLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const RouteLogRow &row = rows_.at(index.row());
    if (role == rowIdRole)
        return row.id();
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole)
        return accessibleText(row);
    if (role == Qt::AccessibleDescriptionRole) {
        if (std::holds_alternative<RouteLogRow::Single>(row.value) ||
            std::holds_alternative<RouteLogRow::AwayMember>(row.value) ||
            std::holds_alternative<RouteLogRow::Lock>(row.value))
            return WhoCell::accessibleText(*row.entry());
    }
    return {};
}

int RouteLogModel::indexOf(const QString &rowId) const
{
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).id() == rowId)
            return int(i);
    }
    return -1;
}

void RouteLogModel::setRows(const QList<RouteLogRow> &rows)
{
    QList<Key> keys;
    keys.reserve(rows.size());
    for (const RouteLogRow &row : rows)
        keys.append(keyOf(row));
    touched_ = {};
    if (mergeInOrder(rows, keys))
        return;
    // The kept rows changed their order (or ids repeat): start over.
    beginResetModel();
    rows_ = rows;
    keys_ = keys;
    unique_ = QSet<Key>(keys_.cbegin(), keys_.cend()).size() == keys_.size();
    endResetModel();
    touched_.reset = true;
}

// The timeline keeps its rows in time order, so the rows both lists hold stand in the same order
// in each: removing the rows that went and inserting the ones that came turns the old list into
// the new one.
bool RouteLogModel::mergeInOrder(const QList<RouteLogRow> &rows, const QList<Key> &ids)
{
    if (shiftDown(rows, ids))
        return true;
    if (!moveByKeys(rows, ids))
        return false;
    unique_ = true;
    redrawChanged(rows);
    return true;
}

// The usual change while the list is live: a few rows come in at the top and the oldest leave at
// the bottom. Recognised by comparing the lists in place, it makes the same removal, insertion and
// redraws as the general case without hashing or moving every row.
bool RouteLogModel::shiftDown(const QList<RouteLogRow> &rows, const QList<Key> &ids)
{
    if (!unique_ || keys_.isEmpty())
        return false;
    const qsizetype limit = std::min<qsizetype>(ids.size(), 64);
    qsizetype head = 0;
    while (head < limit && !(ids.at(head) == keys_.constFirst()))
        ++head;
    const qsizetype kept = ids.size() - head;
    if (head == limit || kept > keys_.size())
        return false;
    for (qsizetype i = 0; i < kept; ++i) {
        if (!(ids.at(head + i) == keys_.at(i)))
            return false;
    }
    // The rows coming in must be new: not among the old rows, and each once.
    for (qsizetype h = 0; h < head; ++h) {
        if (keys_.contains(ids.at(h)) || ids.first(h).contains(ids.at(h)))
            return false;
    }
    // Kept rows whose content moved on, found before the lists change: runs in the new indexes.
    QList<std::pair<qsizetype, qsizetype>> changed;
    for (qsizetype i = 0; i < kept; ++i) {
        if (sameContent(rows_.at(i), rows.at(head + i)))
            continue;
        if (!changed.isEmpty() && changed.last().second == head + i)
            changed.last().second += 1;
        else
            changed.append({head + i, head + i + 1});
    }
    if (const qsizetype leaving = keys_.size() - kept; leaving > 0) {
        beginRemoveRows({}, int(kept), int(keys_.size() - 1));
        rows_.remove(kept, leaving);
        keys_.remove(kept, leaving);
        endRemoveRows();
        touched_.removed += leaving;
    }
    // What remains is the new list from `head` on: the new list is taken whole, shared.
    if (head > 0)
        beginInsertRows({}, 0, int(head - 1));
    rows_ = rows;
    keys_ = ids;
    if (head > 0) {
        endInsertRows();
        touched_.inserted += head;
    }
    for (const auto &[begin, end] : changed) {
        touched_.changed += end - begin;
        Q_EMIT dataChanged(index(int(begin)), index(int(end - 1)));
    }
    return true;
}

bool RouteLogModel::moveByKeys(const QList<RouteLogRow> &rows, const QList<Key> &ids)
{
    QHash<Key, qsizetype> incoming;
    incoming.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        incoming.insert(ids.at(i), i);
    if (incoming.size() != ids.size())
        return false;
    // The kept rows must stand in the same order in both lists.
    qsizetype last = -1;
    for (const Key &id : std::as_const(keys_)) {
        const auto found = incoming.constFind(id);
        if (found == incoming.cend())
            continue;
        if (*found <= last)
            return false;
        last = *found;
    }
    // Removals, in runs from the end so the earlier indexes stay valid.
    for (qsizetype end = keys_.size(); end > 0;) {
        if (incoming.contains(keys_.at(end - 1))) {
            --end;
            continue;
        }
        qsizetype begin = end - 1;
        while (begin > 0 && !incoming.contains(keys_.at(begin - 1)))
            --begin;
        beginRemoveRows({}, int(begin), int(end - 1));
        rows_.remove(begin, end - begin);
        keys_.remove(begin, end - begin);
        endRemoveRows();
        touched_.removed += end - begin;
        end = begin;
    }
    // Insertions, in runs from the top; the kept rows are now a prefix-ordered subsequence.
    QSet<Key> kept(keys_.cbegin(), keys_.cend());
    for (qsizetype i = 0; i < ids.size();) {
        if (kept.contains(ids.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < ids.size() && !kept.contains(ids.at(end)))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        rows_.insert(i, end - i, rows.at(i));
        keys_.insert(i, end - i, Key());
        for (qsizetype k = i; k < end; ++k) {
            rows_[k] = rows.at(k);
            keys_[k] = ids.at(k);
        }
        endInsertRows();
        touched_.inserted += end - i;
        i = end;
    }
    return true;
}

void RouteLogModel::redrawChanged(const QList<RouteLogRow> &rows)
{
    // The kept rows whose content moved on are redrawn, in runs.
    for (qsizetype i = 0; i < rows.size();) {
        if (sameContent(rows_.at(i), rows.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < rows.size() && !sameContent(rows_.at(end), rows.at(end))) {
            rows_[end] = rows.at(end);
            ++end;
        }
        touched_.changed += end - i;
        Q_EMIT dataChanged(index(int(i)), index(int(end - 1)));
        i = end;
    }
}

#include "moc_RouteLogModel.cpp"
