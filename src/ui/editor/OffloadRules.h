#pragma once

#include "core/RouterConnection.h"
#include "groups/DeviceGroup.h"

#include <QList>
#include <QString>

#include <optional>

class ConnectionStore;

// The rules of an offload engine's two editor blocks: where clips go, and the decks it pulls from.
// Pure functions of their inputs.
namespace OffloadRules {

// Where clips go.
QString destinationPlaceholder();
QString destinationFooter(const QString &text);
// The "Understood as" row: the kind of destination and its detail line; none for text that
// gives no address.
struct Understood {
    QString kind;
    QString detail;
    bool isLocal = false;
};
std::optional<Understood> understood(const QString &text);
// True when the text gives no address or one that is not a folder on this computer: the name
// and password rows show.
bool asksForLogin(const QString &text);
// The sentence that refuses a destination not read one way only: one whose password has no end
// that can be read, and one whose ":" may begin a port or a password; none for every other text.
std::optional<QString> refusal(const QString &text);
// Pasted text without blanks and line breaks at either end.
QString pasted(const QString &clipboard);
// The outcome line of a connection test.
QString connectedLine(const QString &displayPath);

// The decks to pull from.
// Every HyperDeck of the registry with an address, in registry order.
QList<RouterConnection> decks(const QList<RouterConnection> &registry);
// Every group of the deck kind.
QList<DeviceGroup> deckGroups(const QList<DeviceGroup> &groups);
// Deck groups with at least one HyperDeck member, addressed or not.
QList<DeviceGroup> followableGroups(const QList<DeviceGroup> &groups,
                                    const QList<RouterConnection> &registry);
// How many of the group's members are HyperDecks of the registry.
int hyperDeckCount(const DeviceGroup &group, const QList<RouterConnection> &registry);
// The decks of `decks` that are members of the group, in `decks` order.
QList<RouterConnection> membersAmong(const DeviceGroup &group, const QList<RouterConnection> &decks);
QString followOption(const DeviceGroup &group, const QList<RouterConnection> &registry);
QString followNote(const QString &groupName);
QString addAllLabel(const QString &groupName, int count);
// A deck is ticked when a source has exactly its host.
bool isTicked(const QList<TransferSource> &sources, const QString &host);
// Ticking appends a new source unless one has the host; unticking removes every source with it.
void tick(QList<TransferSource> &sources, const RouterConnection &deck, bool on);
void addAll(QList<TransferSource> &sources, const QList<RouterConnection> &decks);

} // namespace OffloadRules
