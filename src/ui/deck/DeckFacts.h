#pragma once

#include "core/DeviceKind.h"
#include "drivers/deck/HyperDeckConfig.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct RouterConnection;

// What several cards of the deck panel read from a deck's settings map: its transport, remote and
// reference, the clip it is on and its disk slots. Values are read strictly: "true" counts only
// exactly, integers are a sign and decimal digits only, and a missing key stays apart from an empty
// one. Pure; cheap enough to derive once per change of the map.
struct DeckFacts {
    // A faulty deck may report any slot count; the range counted from 1 stops here.
    static constexpr qint64 slotRangeCap = 64;

    HyperDeckConfig::Transport transport = HyperDeckConfig::Transport::stopped;
    bool transportUnknown = false;
    bool remoteEnabled = true;
    std::optional<bool> referenceLocked;
    std::optional<qint64> clipID; // "transport.clip id" read as an integer
    std::optional<qint64> slotCount;
    QList<int> knownSlots;
    QList<int> slotsToShow;

    bool operator==(const DeckFacts &) const = default;

    static DeckFacts derive(const QMap<QString, QString> &config, bool kiPro);

    // A Ki Pro: a device that is not of the deck kind, or whose effective vendor (the simulated
    // vendor for a simulator entry) is the Ki Pro.
    static bool isKiPro(DeviceKind kind, const RouterConnection &connection);
    // The key's value as a signed decimal integer; none when absent, empty or anything else.
    static std::optional<qint64> integer(const QMap<QString, QString> &config, const QString &key);
    static std::optional<QString> value(const QMap<QString, QString> &config, const QString &key);
    static bool isTrue(const QMap<QString, QString> &config, const QString &key);
    // The first clip whose id is `id`.
    static std::optional<HyperDeckConfig::Clip> clip(const QList<HyperDeckConfig::Clip> &clips,
                                                     std::optional<qint64> id);
};
