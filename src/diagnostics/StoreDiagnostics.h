#pragma once

#include "diagnostics/DiagnosticSection.h"

#include <optional>

class ConnectionStore;
class DiagnosticsCollector;

// The equipment sections of a problem report: the configured devices and their state, the
// capture cards and players, and the decks' recording and transfers. A device is named only by
// its place in the device list and its family ("Device 3 (HyperDeck)"), as the redaction
// secrets name it, and every value passes the report's redactor. Existing controllers are read,
// never made or contacted.
namespace StoreDiagnostics {
// Adds "devices", "capture" and "media" (2 s each) to the collector; they hold the store weakly
// and make no sections once it is gone. Called once, when the main window first shows.
void registerProviders(ConnectionStore *store, DiagnosticsCollector &collector);

// Main thread. No store gives no section.
std::optional<DiagnosticSection> devices(const ConnectionStore *store);
std::optional<DiagnosticSection> capture(const ConnectionStore *store);
std::optional<DiagnosticSection> media(const ConnectionStore *store);
} // namespace StoreDiagnostics
