#pragma once

#include "core/RouterVendor.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct RouterState;

// The deck vocabulary of the device-settings map: the keys every deck driver publishes and
// reads, and the one mapping of a written key and value to a HyperDeck protocol line.
namespace DeckSettingsKeys {

inline const QString command = QStringLiteral("command");
inline const QString configPrefix = QStringLiteral("config.");
inline const QString transportStatus = QStringLiteral("transport.status");
inline const QString transportSlot = QStringLiteral("transport.slot id");
inline const QString transportDisplayTimecode = QStringLiteral("transport.display timecode");
inline const QString transportTimecode = QStringLiteral("transport.timecode");
inline const QString transportTimeline = QStringLiteral("transport.timeline");
// The play options: the protocol has no line that sets them; the next play command carries them.
inline const QString transportLoop = QStringLiteral("transport.loop");
inline const QString transportSingleClip = QStringLiteral("transport.single clip");
inline const QString deviceModel = QStringLiteral("device.model");
inline const QString deviceName = QStringLiteral("device.name");
inline const QString deviceSlotCount = QStringLiteral("device.slot count");
inline const QString clips = QStringLiteral("clips");
inline const QString clipsSlot = QStringLiteral("clips.slot");
inline const QString clipsReads = QStringLiteral("clips.reads");
inline const QString formatToken = QStringLiteral("format.token");
inline const QString formatOutcome = QStringLiteral("format.outcome");
inline const QString formatLog = QStringLiteral("format.log");
inline const QString kiproFamily = QStringLiteral("kipro.family");

// "slot.<n>.<field>"
QString slotKey(qint64 slot, const QString &field);

// A command value split at ":" into at most three parts (the third keeps any further colons),
// empty parts dropped: the verb and its arguments.
QStringList commandParts(const QString &value);

// The protocol line (without its line end) a written key and value become on a HyperDeck, or
// none when the key or value is not accepted. "command" = "refresh" maps to no line either:
// the session handles it itself.
std::optional<QString> wireCommand(const QString &key, const QString &value);

// The order in which one write's pairs go out: "config." keys first, so that a take started
// by the same write already runs under the new settings, then the rest in ascending order.
QList<std::pair<QString, QString>> sendOrder(const QMap<QString, QString> &settings);

// What a deck reports on connecting: no ports and one video level.
RouterState deckState(const QString &deviceName, const QString &model, RouterVendor vendor);

} // namespace DeckSettingsKeys
