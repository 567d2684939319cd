#pragma once

#include "diagnostics/CrashRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Reads this program's crash-report files from the "Crash Reports" folder: files named
// "<program>-….ips" changed after the cut-off, the 5 newest, each under 4,000,000 bytes. Safe
// off the main thread; fails silently at every step.
namespace CrashFolderScan {
// The folder the fatal-signal hook's reports are written to.
QString defaultFolder();
// The identifier crash-report files of this application carry.
QString bundleID();

// Without a folder, the default one, and "crashLastIPSScan" moves to now before any file is
// read. Without a cut-off, that preference, else 14 days ago. Records newest first.
QList<CrashRecord> scan(const std::optional<QString> &folder, const std::optional<QDateTime> &since,
                        const QString &programName);
} // namespace CrashFolderScan
