#pragma once

#include "core/ConnectionStatus.h"
#include "core/DeviceKind.h"
#include "core/RouterConnection.h"
#include "groups/DeviceGroup.h"
#include "registry/HardwareIdentity.h"
#include "registry/ObservedHardware.h"
#include "ui/design/SystemColor.h"

#include <QList>
#include <QString>

#include <optional>

class ConnectionStore;

// What the receipt says about each landed device, and what it offers for the group of them.
namespace ReceiptLines {

// "1 Added", "3 Added".
QString title(qsizetype landed);
// The type the entry is shown as: a simulator's imitated type, else its own.
RouterVendor shownVendor(const RouterConnection &entry);
QString statusWord(const RouterConnection &entry, const ConnectionStatus &status);
// What the device is (reported model, else the PTZ model) and where it is.
QString hardwareLine(const RouterConnection &entry, const QString &reportedModel);

struct Identity {
    enum class Button { none, confirm, accept };
    bool shown = false;
    QString text;
    QString symbol;
    SystemColor color = SystemColor::secondaryLabel;
    Button button = Button::none;
    bool operator==(const Identity &) const = default;
};
Identity identity(const IdentityState &state, const std::optional<ObservedHardware> &observed);

// The landed devices that may be grouped together: more than one, ungrouped, of one link kind.
QList<RouterConnection> groupCandidates(const QList<RouterConnection> &landed, const ConnectionStore &store);
// The one existing group every candidate could join, if there is exactly one.
std::optional<DeviceGroup> joinable(const QList<RouterConnection> &candidates, const ConnectionStore &store);

struct Watched {
    RouterConnection deck;
    QString transport;
};
// For each deck, the first offload transport that already reads its host.
QList<Watched> watchedByTransport(const QList<RouterConnection> &decks,
                                  const QList<RouterConnection> &connections);

QString makeLabel(qsizetype count);
QString makeNote(qsizetype count);
QString joinLabel(qsizetype count, const QString &group);
QString joinNote();
QString watchedNote(const Watched &watched);
QString offloadNote();
QString emptyText();

} // namespace ReceiptLines
