#pragma once

#include <QString>

#include <optional>

// Fatal signals (SEGV, BUS, ILL, FPE, ABRT, TRAP). A handler on its own stack writes the
// "pending-signal" file with async-signal-safe calls only: the signal, its code and address,
// the time, the thread, and the call stack as image index and offset into the table of loaded
// images (with their GNU build-ids) kept since the hook was installed. It then lets the signal
// take its default action, so the system's core dump still happens. The next start turns that
// file into a crash-report file.
namespace CrashSignalHook {
// Once per process; later calls only refresh the image table (libraries loaded since).
void install(const QString &pendingFile);

// Reads and removes the pending file and writes the crash-report file it describes into
// `reportsFolder` (made 0700), named "<program>-<time>.ips", mode 0600; symbols are looked up
// where an image's build-id matches one loaded now. Gives the report's path; none when there
// was no file or it held no signal. A truncated file gives what it holds.
std::optional<QString> collectPending(const QString &pendingFile, const QString &reportsFolder,
                                      const QString &bundleID);

// The text "Linux" crash reports name the system with.
QString systemText();
} // namespace CrashSignalHook
