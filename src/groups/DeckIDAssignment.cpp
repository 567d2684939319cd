#include "groups/DeckIDAssignment.h"

#include "core/Graphemes.h"
#include "core/TextRules.h"
#include "groups/RackOrder.h"

#include <QSet>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

bool needsNumber(const RouterConnection &connection)
{
    return connection.kindForLinking() == DeviceKind::deck && !connection.deckID.has_value();
}

bool inRange(qint64 number)
{
    return number >= DeckIDAssignment::lowest && number <= DeckIDAssignment::highestAllowed;
}

int highest(const QList<RouterConnection> &connections)
{
    std::optional<int> best;
    for (const RouterConnection &connection : connections) {
        if (connection.deckID)
            best = std::max(best.value_or(*connection.deckID), *connection.deckID);
    }
    return best.value_or(0);
}

QHash<QUuid, int> numbered(const QList<QUuid> &ids, qint64 base)
{
    QHash<QUuid, int> result;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const qint64 number = base + 1 + k;
        if (!inRange(number))
            break;
        result.insert(ids.at(k), int(number));
    }
    return result;
}

std::optional<int> rackPosition(const QUuid &id, const QList<QList<QUuid>> &racks)
{
    for (const QList<QUuid> &rack : racks) {
        const qsizetype at = rack.indexOf(id);
        if (at >= 0)
            return at < DeckIDAssignment::highestAllowed ? std::optional<int>(int(at) + 1) : std::nullopt;
    }
    return std::nullopt;
}

bool isPlainDigit(const QString &character)
{
    return character.size() == 1 && isAsciiDigit(character.front());
}

// A letter or a number of any script right after the digits makes them part of a word: "7B" and
// "7½" do not start with a deck number.
bool continuesTheNumber(const QString &character)
{
    const auto first = UChar32(character.toUcs4().front());
    return u_hasBinaryProperty(first, UCHAR_ALPHABETIC) ||
        u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

std::optional<qint64> DeckIDAssignment::leadingNumber(const QString &name)
{
    const QStringList characters = Graphemes::split(trimSpacesAndTabs(name));
    qsizetype run = 0;
    while (run < characters.size() && isPlainDigit(characters.at(run)))
        ++run;
    if (run == 0 || (run < characters.size() && continuesTheNumber(characters.at(run))))
        return std::nullopt;
    bool ok = false;
    const qint64 value = characters.mid(0, run).join(QString()).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<int> DeckIDAssignment::next(const QList<RouterConnection> &connections)
{
    const int top = highest(connections);
    if (top >= 0 && top < highestAllowed)
        return top + 1;
    QSet<int> used;
    for (const RouterConnection &connection : connections) {
        if (connection.deckID)
            used.insert(*connection.deckID);
    }
    for (int number = lowest; number <= highestAllowed; ++number) {
        if (!used.contains(number))
            return number;
    }
    return std::nullopt;
}

QHash<QUuid, int> DeckIDAssignment::numbering(const QList<RouterConnection> &batch,
                                              const QList<RouterConnection> &connections)
{
    QList<RouterConnection> decks;
    std::copy_if(batch.begin(), batch.end(), std::back_inserter(decks), needsNumber);
    std::stable_sort(decks.begin(), decks.end(), [](const RouterConnection &a, const RouterConnection &b) {
        return RackOrder::nameLess(a.name, b.name);
    });
    QList<QUuid> ids;
    for (const RouterConnection &deck : decks)
        ids.append(deck.id);
    return numbered(ids, std::max(highest(connections), highest(batch)));
}

QHash<QUuid, int> DeckIDAssignment::missing(const QList<RouterConnection> &connections,
                                            const QList<QList<QUuid>> &racks)
{
    QHash<QUuid, int> given;
    QList<QUuid> waiting;
    QSet<int> used;
    int ceiling = std::max(highest(connections), 0);
    for (const RouterConnection &connection : connections) {
        if (connection.deckID)
            used.insert(*connection.deckID);
        if (!needsNumber(connection))
            continue;
        std::optional<qint64> candidate = leadingNumber(connection.name);
        if (!candidate || !inRange(*candidate))
            candidate = rackPosition(connection.id, racks);
        if (candidate && inRange(*candidate)) {
            given.insert(connection.id, int(*candidate));
            used.insert(int(*candidate));
            ceiling = std::max(ceiling, int(*candidate));
        } else {
            waiting.append(connection.id);
        }
    }
    QList<int> free;
    for (int number = ceiling + 1; number <= highestAllowed; ++number)
        free.append(number);
    for (int number = lowest; number <= std::min(ceiling, highestAllowed); ++number) {
        if (!used.contains(number))
            free.append(number);
    }
    for (qsizetype k = 0; k < waiting.size() && k < free.size(); ++k)
        given.insert(waiting.at(k), free.at(k));
    return given;
}
