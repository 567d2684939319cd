/*
 * Turns a deck's flat map of text settings into typed facts. The small readers look up one key and
 * keep a missing value distinct from a present one; derive() builds on them for transport, remote,
 * reference and clip. It then collects slot numbers from the reported count and from the slot keys
 * themselves, and filters them into the slots worth showing. Apart from the one-time log warning,
 * results depend on the arguments alone.
 */
#include "ui/deck/DeckFacts.h"

#include "core/AppLog.h"
#include "core/RouterConnection.h"

#include <QSet>

#include <algorithm>

namespace {
const QString slotPrefix = QStringLiteral("slot.");

// Every n of a "slot.<n>.<anything>" key; a key without a second dot, or with nothing or no
// integer between the dots, names no slot.
QSet<int> slotsNamedByKeys(const QMap<QString, QString> &config)
{
    QSet<int> named;
    // The map is sorted, so all keys with the prefix lie together: the loop starts at the first
    // and stops at the first key without it.
    for (auto it = config.lowerBound(slotPrefix); it != config.cend() && it.key().startsWith(slotPrefix);
         ++it) {
        const QStringView rest = QStringView(it.key()).mid(slotPrefix.size());
        const qsizetype dot = rest.indexOf(u'.');
        if (dot <= 0)
            continue;
        const auto number = HyperDeckConfig::wholeNumber(rest.left(dot));
        // The check guards the narrowing to int only; zero, for instance, is still accepted as a
        // slot number.
        if (number && *number >= std::numeric_limits<int>::min() &&
            *number <= std::numeric_limits<int>::max())
            named.insert(int(*number));
    }
    return named;
}

void noteCapped(qint64 count)
{
    // The flag lasts for the whole run and is shared by all decks, so repeated derivations do not
    // fill the log.
    static bool told = false;
    if (std::exchange(told, true))
        return;
    AppLog::warning(LogSubsystem::app,
                    QStringLiteral("A deck reported %1 disk slots; the panel lists the first %2 "
                                   "and any slot the deck names by its own keys.")
                        .arg(count)
                        .arg(DeckFacts::slotRangeCap));
}
} // namespace

std::optional<QString> DeckFacts::value(const QMap<QString, QString> &config, const QString &key)
{
    const auto it = config.constFind(key);
    if (it == config.cend())
        return std::nullopt;
    return *it;
}

bool DeckFacts::isTrue(const QMap<QString, QString> &config, const QString &key)
{
    const auto it = config.constFind(key);
    return it != config.cend() && *it == QLatin1String("true");
}

std::optional<qint64> DeckFacts::integer(const QMap<QString, QString> &config, const QString &key)
{
    const auto it = config.constFind(key);
    if (it == config.cend())
        return std::nullopt;
    return HyperDeckConfig::wholeNumber(*it);
}

bool DeckFacts::isKiPro(DeviceKind kind, const RouterConnection &connection)
{
    if (kind != DeviceKind::deck)
        return true;
    RouterVendor vendor = connection.vendor;
    // A simulator entry counts as the vendor it simulates; with none set it stays a simulator and
    // is no Ki Pro.
    if (vendor == RouterVendor::simulator)
        vendor = connection.simulates.value_or(RouterVendor::simulator);
    return vendor == RouterVendor::ajaKiPro;
}

std::optional<HyperDeckConfig::Clip> DeckFacts::clip(const QList<HyperDeckConfig::Clip> &clips,
                                                     std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    for (const HyperDeckConfig::Clip &clip : clips) {
        if (clip.id == *id)
            return clip;
    }
    return std::nullopt;
}

DeckFacts DeckFacts::derive(const QMap<QString, QString> &config, bool kiPro)
{
    DeckFacts facts;
    const auto status = value(config, QStringLiteral("transport.status"));
    const auto transport = status ? HyperDeckConfig::transport(*status) : std::nullopt;
    // A missing or unrecognised status reads as stopped for every device, but only a Ki Pro also
    // has it marked unknown.
    facts.transport = transport.value_or(HyperDeckConfig::Transport::stopped);
    facts.transportUnknown = kiPro && !transport;
    // A missing key compares unequal to "false", so remote counts as enabled unless the deck says
    // exactly that.
    facts.remoteEnabled = value(config, QStringLiteral("remote.enabled")) != QStringLiteral("false");
    if (const auto locked = value(config, QStringLiteral("transport.reference locked")))
        facts.referenceLocked = *locked == QLatin1String("true");
    facts.clipID = integer(config, QStringLiteral("transport.clip id"));
    // An absent or unreadable count stays unset, while a negative one becomes 0.
    if (const auto count = integer(config, QStringLiteral("device.slot count")))
        facts.slotCount = std::max<qint64>(*count, 0);

    QSet<int> known = slotsNamedByKeys(config);
    const qint64 range = facts.slotCount.value_or(0);
    if (range > slotRangeCap)
        noteCapped(range);
    // Counted and named slots are merged: a count of 2 plus a key "slot.5.status" gives 1, 2 and
    // 5. The cap limits the counted range only, and slotCount keeps the reported figure.
    for (qint64 n = 1; n <= std::min(range, slotRangeCap); ++n)
        known.insert(int(n));
    facts.knownSlots = known.values();
    // A set has no dependable order; sorting also lets two DeckFacts with the same slots compare
    // equal.
    std::sort(facts.knownSlots.begin(), facts.knownSlots.end());

    const auto active = integer(config, QStringLiteral("transport.slot id"));
    for (int slot : std::as_const(facts.knownSlots)) {
        const bool isActive = active && *active == slot;
        // A slot is left out only when its status is exactly "empty" and it is not the active one.
        // One without a status is shown.
        if (isActive ||
            value(config, slotPrefix + QString::number(slot) + QStringLiteral(".status")) !=
                QStringLiteral("empty"))
            facts.slotsToShow.append(slot);
    }
    return facts;
}
