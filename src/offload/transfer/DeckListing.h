#pragma once

#include "offload/transfer/FTPClient.h"

#include <QList>

// Reading a deck's media over FTP: the walk that finds its clips and the order clips are
// shown and copied in.
namespace DeckListing {

struct Clip {
    QString path;
    QString name;
    qint64 size = 0;
    bool operator==(const Clip &) const = default;
};

// The bounds of one walk, far beyond what a real deck holds, so that a peer posing as a deck
// cannot make the walk fill memory or run on without end. A name is at most what a Linux file
// system takes, so any clip can land under its own name; with four levels a path stays far below
// its bound, which only guards a walk that would reach deeper.
struct Limits {
    qsizetype clips = 100'000;
    qsizetype folders = 10'000; // folders listed, so also the most that wait to be listed
    qint64 milliseconds = 120'000; // on the client's deadline, which a slow reply cannot stretch
    qsizetype nameBytes = 255; // UTF-8
    qsizetype pathBytes = 4096; // UTF-8
    // What the clips and the folders waiting to be listed may make one listing hold, counted as
    // `clipCost` and `heldCost` count it, whatever the names are like. A real deck's slot holds at
    // most a few thousand clips, at about a kilobyte each; 32 MB holds some 28,000 clips named as
    // decks name them, and still 7,000 whose every name takes the 255 bytes allowed.
    qint64 heldBytes = 32'000'000;
};

// The bound a walk stopped at.
enum class Cut { clips, folders, time, memory };

// What a text of this many UTF-16 units costs held: two bytes each and the block it lives in.
qint64 heldCost(qsizetype units);
// The longest landing name a clip is given, in UTF-16 units: a name is shortened past 200 bytes
// to its first 120 bytes, a hash and an extension of at most 16 bytes.
inline constexpr qsizetype landingUnits = 280;
// What a clip may make a listing hold, counted as it is listed: its records, its path and name,
// the recorded time it is given later and the landing name it may be given.
qint64 clipCost(QStringView path, QStringView name);

struct Walk {
    QList<Clip> clips; // level by level, each level in the server's order
    // What the walk could not see: folders below its depth, links and listing lines it could
    // not read. An erase must not trust a walk that missed something.
    int unseen = 0;
    // The walk stopped at a bound before it had seen everything; an erase must not trust it.
    std::optional<Cut> cut;
};

// Levels listed: the root and the folders found at depths 1 to 3.
inline constexpr int depth = 4;

// Walks a logged-in deck from "/", bringing the client's deadline forward to the time bound;
// fails with the first listing's failure, or with the refusal's sentence for a name or path over
// its bound.
FTPClient::Result<Walk> walkClips(FTPClient &client, const Limits &limits = {});
// Why a walk stopped short, as the deck's row says it after the count of clips.
QString cutText(Cut cut, const Limits &limits = {});
// Why a walk refused the deck's listing, as the deck's row says it.
enum class Refusal { name, path };
QString refusalText(Refusal refusal, const Limits &limits = {});
// The system folders and files of a volume, never clips; their folders are not entered.
bool isSkipped(const QString &name);

// What orders two clips, the recorded time taken from the deck's text once per clip.
struct OrderKey {
    std::optional<qint64> recorded; // seconds; none when the deck gave no time
    QString path;
};
// True when a sorts before b: recorded clips first, earlier first; then by folder; then by
// name as a person reads numbered names; then by path.
bool clipOrder(const OrderKey &a, const OrderKey &b);
// Digit runs compared as numbers, everything else by code unit; no locale.
int numericCompare(QStringView a, QStringView b);

// The recorded time of an MDTM reply ("213 20261216211300", a fraction of a second after a
// dot allowed and dropped): its 14 digits; empty for any other reply.
QString modifiedFromReply(const QString &reply);
// "no clips", "1 clip", "5 clips".
QString listingText(qsizetype count);

} // namespace DeckListing
