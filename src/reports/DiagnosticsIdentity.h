#pragma once

#include <QString>

// The anonymous identifier of this installation that crash, error and diagnostic reports carry.
namespace DiagnosticsIdentity {
// The stored "diagnosticsInstallID"; a missing or empty one is replaced by a new lower-case UUID.
QString installID();
} // namespace DiagnosticsIdentity
