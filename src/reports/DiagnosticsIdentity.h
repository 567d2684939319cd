#pragma once

#include <QString>

#include <optional>

// The anonymous identifier of this installation that crash, error and diagnostic reports carry.
namespace DiagnosticsIdentity {
// The stored "diagnosticsInstallID"; a missing or empty one is replaced by a new lower-case UUID.
QString installID();
// The stored identifier without making one; none while there is none.
std::optional<QString> stored();
// Forgets the identifier; the next report that carries one makes a new one.
void reset();
} // namespace DiagnosticsIdentity
