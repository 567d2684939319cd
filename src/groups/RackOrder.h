#pragma once

#include "core/RouterConnection.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// Orders and numbers the members of a group as a rack: numbered decks by deck ID, then the
// rest. Pure rules; the caller stores the result.
namespace RackOrder {

bool isNumberedDeck(const RouterConnection &connection);
// The locale's order, case-insensitive, digit runs by value ("Deck 2" before "Deck 10",
// "Émile" before "Zulu").
bool nameLess(const QString &a, const QString &b);

// A new group's first member order.
QList<RouterConnection> born(const QList<RouterConnection> &members);
// The order in which the members are shown.
QList<RouterConnection> shown(const QList<RouterConnection> &members);
// The number printed beside a member of the shown list, if any.
std::optional<int> printed(const RouterConnection &member, int position,
                           const QList<RouterConnection> &shownMembers);
int widestPrinted(const QList<RouterConnection> &shownMembers);
// The stored order after dragging `member` to slot `toFree` among the members not in
// `placed`; none when the move is not possible.
std::optional<QList<QUuid>> moving(const QUuid &member, int toFree, const QList<QUuid> &order,
                                   const QSet<QUuid> &placed);

} // namespace RackOrder
