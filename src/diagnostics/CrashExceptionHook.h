#pragma once

#include "diagnostics/CrashRecord.h"

#include <QString>

#include <optional>

// Uncaught C++ exceptions. The terminate handler writes the exception's type, message and call
// stack (images with their build-ids, offsets, symbols) into "pending-exception.json", mode
// 0600, then hands over to the handler that was there before, which ends the process. The next
// start turns the file into an "exception" record.
namespace CrashExceptionHook {
// Once per process: keeps the previous terminate handler and puts ours in place.
void install(const QString &pendingFile);
// Reads, removes and parses the file; none when there is no file or it is not a JSON object.
std::optional<CrashRecord> collectPending(const QString &pendingFile);
} // namespace CrashExceptionHook
