#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

// Narrows a list of ports to those a typed query finds, best first: an exact port number, then
// a number the port's begins with, then a name holding the query. Items keep their list order
// within one rank. Main thread only, like the views that call it.
namespace PhonePortFilter {
// How well one port matches: 0, 1 or 2, smaller better; none when it does not match.
std::optional<int> rank(const QString &query, qint64 number, const QStringList &names);

// The items that match, best first; an empty (or blank) query keeps them all in their order.
// `number` and `names` are called once per item.
template <typename T, typename NumberOf, typename NamesOf>
QList<T> filter(const QList<T> &items, const QString &query, NumberOf number, NamesOf names)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return items;
    QList<std::pair<int, qsizetype>> kept;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const auto found = rank(trimmed, number(items[i]), names(items[i])))
            kept.append({*found, i});
    }
    // Ranks and positions are both ordered already within a rank, so a stable sort by rank is enough.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<T> result;
    result.reserve(kept.size());
    for (const auto &[rank, position] : kept)
        result.append(items[position]);
    return result;
}
} // namespace PhonePortFilter
