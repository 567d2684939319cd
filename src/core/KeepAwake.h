#pragma once

#include <QString>
#include <QUuid>

class KeepAwakeInhibitor;

// Keeps the computer from idle sleep while work that needs it runs (deck media being copied,
// hardware panels reaching a router through this computer). Each piece of work holds under its
// own identifier and says why; the system holds once per distinct reason while any holder
// giving it remains, so its list of holds tells the operator what keeps the computer awake.
// Callable from any thread.
namespace KeepAwake {
// The one reason given by all work on deck media (offload and erase), so that copying and
// erasing at once is a single hold.
inline const QString deckMediaReason = QStringLiteral("Vantrel is copying, checking or erasing deck media.");

// Adds (on) or removes (off) a holder; adding a present or removing an absent one changes
// nothing. `reason` is the sentence the system shows for the hold; it is read only when adding.
void set(bool on, const QUuid &holder, const QString &reason = QString());

// Installs the service for the whole process (tests only); nullptr restores the system's.
// Any running hold is ended on the service it was begun on, and every holder is forgotten.
void install(KeepAwakeInhibitor *inhibitor);
} // namespace KeepAwake
