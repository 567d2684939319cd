#pragma once

#include "offload/HyperDeckTransferConfig.h"
#include "ui/offload/ClipCache.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>
#include <optional>

struct TransferSource;

// What the registry knows of the saved device behind one deck row.
struct DeckRegistryFacts {
    int rack = INT_MAX; // position of the first deck group holding the saved HyperDeck
    std::optional<int> deckNumber; // absent: the deck is drawn after the numbered ones
    std::optional<bool> online; // absent: no saved device has the deck's address
    std::optional<bool> noMedia; // absent: the deck's own session cannot tell
    bool hasHyperDeck = false; // a saved HyperDeck answers for the deck (its identify is offered)
    bool hasEraseJob = false;
    std::optional<QString> eraseVerdict;
    bool eraseSent = false;
};

// One deck of a report, with everything its row and the panel's rules read of it, worked out
// once per report.
struct OffloadDeck : ClipCounts {
    HyperDeckTransferConfig::DeckRow row;
    QList<HyperDeckTransferConfig::ClipRow> rows;
    QString clipsRaw; // the published text the rows came from; equal text, equal rows
    QString status; // ".status"; empty when missing
    QString held; // ".held"; empty when the deck is not held
    std::optional<qint64> idleSeconds;
    QString format;
    std::optional<double> formatStarted;
    QString folder; // ".folder", the whole path
    QString checking; // ".checking", raw
    double rate = 0; // ".speed"
    double rateLong = 0; // ".speed.long"
    QString landing;
    QString landingDetail;
    QString landingSkip;
    DeckRegistryFacts registry;

    bool isHeld() const { return !held.isEmpty(); }
    bool erasing() const { return format.startsWith(u"working"); }
    bool listed() const;
    // Its listing failed with nothing read: the engine's status says why.
    bool notRead() const;
};

// One pass over the offload device's settings, its saved sources and the registry, made once per
// engine report. Every rule and text of the panel is a free function over it.
struct OffloadSnapshot {
    QString runState = QStringLiteral("idle");
    qint64 bytesTotal = 0, bytesDone = 0, checkTotal = 0, checkDone = 0;
    qint64 filesTotal = 0, filesDone = 0, runFilesDone = 0, filesFailed = 0;
    double speed = 0, speedLong = 0;
    QString destinationStatus = QStringLiteral("unchecked");
    QString destinationPath;
    std::optional<qint64> destinationFree, destinationTotal;
    QString serverURL, serverKind, serverKindBadge, serverMount, serverLink, deckLink;
    quint64 serverLinkBits = 0, deckLinkBits = 0;
    bool onWireless = false;
    bool serverMountable = false;

    QList<OffloadDeck> decks; // in drawn order
    QList<QString> unreadDecks; // names of the rack's decks this offload does not read
    QStringList doubledHosts;
    // The time estimate, worked out once per report by whoever first asks.
    mutable std::optional<std::optional<double>> remaining;

    bool running() const { return runState == u"running"; }
    bool paused() const { return runState == u"paused"; }
    bool busy() const { return running() || paused() || anyDeckFormatting(); }
    bool anyDeckFormatting() const;
    bool anyClipMoving() const;
    bool checkingOnly() const;
    bool anythingToVerify() const;
    bool allDecksListed() const;
    int outstandingCount() const;
    int clipCount() const;
    int alreadyCount() const;
    int verifiedCount() const;
    int landedCount() const;
    qint64 clipBytes() const;
    QList<int> listingDecks() const;
    // The decks that are neither listed nor being listed: the listing failed (a deck that refused
    // or is offline, or is held), or none has come yet. Their rows say why.
    QList<int> unlistedDecks() const;
    QList<int> heldDecks() const;
    std::optional<qint64> stalledSeconds() const;
    bool everyLinkIsTenGig() const;
    bool mountWantedNow() const { return !serverURL.isEmpty() && serverMountable && serverMount.isEmpty(); }
    QString destinationName() const;
    QString linkPhrase() const;
    const OffloadDeck *deck(const QString &id) const;
};

namespace OffloadReadings {

using Settings = QMap<QString, QString>;
using RegistryLookup = std::function<DeckRegistryFacts(const HyperDeckTransferConfig::DeckRow &)>;

// Strict number reading: an optional sign and ASCII digits, nothing else, no overflow.
std::optional<qint64> integer(QStringView text);
std::optional<quint64> unsignedInteger(QStringView text);
std::optional<double> decimal(QStringView text);

OffloadSnapshot snapshot(const Settings &settings, const QList<TransferSource> &sources, ClipCache &cache,
                         const RegistryLookup &lookup);
// The counts of one deck's rows; the clip cache keeps them with the list they came from.
ClipCounts countRows(const QList<HyperDeckTransferConfig::ClipRow> &rows);

// Positions of (rack, deck number) keys in drawing order: numbered decks by rack, number and
// position, then the rest in list order.
QList<int> drawnOrder(const QList<std::pair<int, std::optional<int>>> &keys);

// The deck's own session reports no media in any slot: true, false, or absent (cannot tell).
std::optional<bool> noMedia(bool connected, const Settings &deckSettings);

// Clip state words.
bool isSendable(const QString &state);
bool isSettledState(const QString &state); // done, verified or already
bool isUrgent(const QString &state); // active, verifying, partial or failed
// Spaces and tabs off both ends, as the panel compares addresses.
QString trimmedHost(const QString &host);
QString selectionKey(const QString &deckID, const QString &path);
// A row that can be sent to the engine: decoded cleanly, its path free of separators.
bool pathSendable(const HyperDeckTransferConfig::ClipRow &row);

} // namespace OffloadReadings
