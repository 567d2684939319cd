#pragma once

#include "core/RouterConnection.h"
#include "erase/ErasePhrase.h"
#include "erase/runner/DeckSeal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class ConnectionStore;

// One deck of an erase plan: what the offload vouches for, why it cannot be erased now, its
// erasable slots and the offload device that would erase it.
struct ErasePlanRow {
    RouterConnection member;
    DeckSeal seal;
    std::optional<EraseBlock> block;
    std::optional<QList<int>> bays;
    std::optional<QString> transport;
};

namespace ErasePlan {
struct Excluded {
    RouterConnection device;
    QString why;
};
QList<ErasePlanRow> rows(const QList<RouterConnection> &order, const QList<RouterConnection> &eligible,
                         const QList<Excluded> &excluded, ConnectionStore &store);
std::optional<QList<int>> bays(const RouterConnection &member, ConnectionStore &store);
// The slot ids a deck's published settings name as erasable ("error" or "mounted"), ascending;
// none when it publishes no slot keys.
std::optional<QList<int>> baysIn(const QMap<QString, QString> &settings);
} // namespace ErasePlan

// The clips at risk among the ticked decks of a plan.
struct EraseArithmetic {
    struct AtRisk {
        QString headline;
        QString detail;
        bool operator==(const AtRisk &) const = default;
    };
    qint64 ticked = 0;
    qint64 unverified = 0;
    qint64 missing = 0;
    qint64 unchecked = 0;

    static EraseArithmetic build(const QList<ErasePlanRow> &rows, const QSet<QUuid> &included);
    std::optional<AtRisk> atRisk() const;
};
