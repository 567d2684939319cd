#include "groups/RackOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The order a file manager shows names in, by the locale in force: letter case ignored, runs
// of digits by value. The C locale has no collation rules of its own, so it orders as English
// does. One collator a thread, made again only when the locale changes.
const QCollator &nameCollator()
{
    thread_local QLocale madeFor = QLocale(QLocale::C);
    thread_local std::optional<QCollator> collator;
    const QLocale current;
    if (!collator || current != madeFor) {
        madeFor = current;
        collator.emplace(current.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                          : current);
        collator->setNumericMode(true);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}

qint64 rackKey(const RouterConnection &connection)
{
    return RackOrder::isNumberedDeck(connection) ? qint64{*connection.deckID}
                                                 : std::numeric_limits<qint64>::max();
}

} // namespace

bool RackOrder::isNumberedDeck(const RouterConnection &connection)
{
    return connection.kindForLinking() == DeviceKind::deck && connection.deckID.has_value();
}

bool RackOrder::nameLess(const QString &a, const QString &b)
{
    return nameCollator().compare(a, b) < 0;
}

QList<RouterConnection> RackOrder::born(const QList<RouterConnection> &members)
{
    QList<RouterConnection> sorted = members;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RouterConnection &a, const RouterConnection &b) {
        if (rackKey(a) != rackKey(b))
            return rackKey(a) < rackKey(b);
        return nameLess(a.name, b.name);
    });
    return sorted;
}

QList<RouterConnection> RackOrder::shown(const QList<RouterConnection> &members)
{
    QList<RouterConnection> numbered;
    QList<RouterConnection> others;
    for (const RouterConnection &member : members)
        (isNumberedDeck(member) ? numbered : others).append(member);
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const RouterConnection &a, const RouterConnection &b) {
                         if (*a.deckID != *b.deckID)
                             return *a.deckID < *b.deckID;
                         return nameLess(a.name, b.name);
                     });
    return numbered + others;
}

std::optional<int> RackOrder::printed(const RouterConnection &member, int position,
                                      const QList<RouterConnection> &shownMembers)
{
    if (isNumberedDeck(member))
        return *member.deckID;
    if (std::any_of(shownMembers.begin(), shownMembers.end(), isNumberedDeck))
        return std::nullopt;
    return position + 1;
}

int RackOrder::widestPrinted(const QList<RouterConnection> &shownMembers)
{
    int widest = 0;
    for (int position = 0; position < shownMembers.size(); ++position)
        widest = std::max(widest, printed(shownMembers.at(position), position, shownMembers).value_or(0));
    return widest;
}

std::optional<QList<QUuid>> RackOrder::moving(const QUuid &member, int toFree, const QList<QUuid> &order,
                                              const QSet<QUuid> &placed)
{
    QList<qsizetype> freePositions;
    QList<QUuid> freeIDs;
    for (qsizetype position = 0; position < order.size(); ++position) {
        if (!placed.contains(order.at(position))) {
            freePositions.append(position);
            freeIDs.append(order.at(position));
        }
    }
    const qsizetype from = freeIDs.indexOf(member);
    if (from < 0 || toFree < 0 || toFree >= freeIDs.size() || toFree == from)
        return std::nullopt;
    freeIDs.removeAt(from);
    freeIDs.insert(toFree, member);
    QList<QUuid> result = order;
    for (qsizetype k = 0; k < freePositions.size(); ++k)
        result[freePositions.at(k)] = freeIDs.at(k);
    return result;
}
