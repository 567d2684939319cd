#pragma once

#include "sync/ConfigArchive.h"

#include <QString>

#include <expected>

class ConnectionStore;
struct ReportableError;

// Builds the configuration archive from the running configuration and reads and writes it as
// a file. Keeps no state; the panels and alerts around it belong to the application shell.
namespace ConfigTransfer {

struct TransferError {
    QString message; // a complete sentence for the operator
    bool operator==(const TransferError &) const = default;
};

// Far above what the largest studio's configuration takes (thousands of devices with every
// label), and little enough to hold in memory at once: a file chosen by mistake, a video or a
// disk image, is refused before it is read.
inline constexpr qint64 largestConfiguration = 16 * 1024 * 1024;
// Holds at most this many times its file while reading it: the JSON parser keeps some 16 bytes
// for every value, so a file of nothing but one-digit numbers or one-letter labels holds 11
// times its size (176 MB at the bound), a long string 3 times.
inline constexpr qint64 heldPerFileByte = 12;

// The whole configuration now: simulator and capture-card entries left out, no panel-proxy
// setting and no password inside a server address (passwords live only in the keyring).
ConfigArchive buildArchive(ConnectionStore &store);

// The archive of a configuration file, or the refusal the operator is shown: not a
// configuration, written by a newer version, or larger than 16 MB (never read whole).
std::expected<ConfigArchive, TransferError> readFile(const QString &path);
// Written whole or not at all: a failed write leaves the target as it was.
std::expected<void, TransferError> writeFile(const ConfigArchive &archive, const QString &path);

// The ledger row of a failure the operator asked to report: "import.failed" for the title
// "Import failed", "export.failed" for any other.
ReportableError recordFailure(const QString &title, const QString &message);

} // namespace ConfigTransfer
