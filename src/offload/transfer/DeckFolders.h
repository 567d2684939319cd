#pragma once

#include "offload/transfer/TransferDestination.h"

#include <QHash>
#include <QStringList>

struct TransferSource;

// Where each deck's clips go on the destination: one folder per deck directly under the root,
// claimed by a marker file naming the deck's unit, so a deck finds its folder again after its
// entry is renamed and two decks of one name never share a folder.
namespace DeckFolders {

// What is known of the destination's folders.
struct Memory {
    QStringList folders; // directly under the root, in plain text order
    QHash<QString, QString> index; // unit identity -> the folder whose marker names it
    bool operator==(const Memory &) const = default;
};

inline constexpr const char *markerName = ".vantrel-deck";
// The folders, first in text order, whose markers are read: a deck's folder among more than this
// many is found by its name alone. A share of 22,000 folders took one login and a quarter of an
// hour of every deck's listing; this many are read in one login, a few seconds on a busy share.
inline constexpr qsizetype markerFolderLimit = 1000;

QString sanitizeFolderName(const QString &name);
QString legacyFolderName(const QString &name, const QString &host);
// A folder's path on a destination; none for a name that would leave the root ("", ".", "..",
// or one holding "/" or NUL).
std::optional<QString> folderPath(const TransferDestination &destination, const QString &folder);
// The identity a marker's bytes name, in namespaced form; none when it names none.
std::optional<QString> markerID(const QByteArray &bytes);
TransferResult<Memory> readMarkers(const TransferDestination &destination);
// The folder a deck uses; none when its own name belongs to another unit and it has not said
// which unit it is.
std::optional<QString> resolveFolder(const TransferSource &source, const std::optional<QString> &identity,
                                     const Memory &memory);
// True when the folder is the deck's: its marker names the deck, or there was none and one was
// written. An existing marker is never overwritten.
bool claimFolder(const TransferDestination &destination, const QString &folder, const QString &identity);
// Every folder leading to a path, outermost first, each beginning with "/".
QStringList foldersLeadingTo(const QString &path);

} // namespace DeckFolders
