#pragma once

#include "diagnostics/DiagnosticSection.h"

#include <functional>
#include <optional>

class ConnectionStore;
class DiagnosticsCollector;

// The equipment sections of a problem report: the configured devices and their state, the
// capture cards and players, and the decks' recording and transfers. A device is named only by
// its place in the device list and its family ("Device 3 (HyperDeck)"), as the redaction
// secrets name it, and every value passes the report's redactor. Existing controllers are read,
// never made or contacted.
namespace StoreDiagnostics {
// The deck erases of this session, as the erase runner counts them.
struct EraseTally {
    int jobs = 0;
    int running = 0;
};
using EraseCount = std::function<EraseTally()>;

// Adds "devices", "capture" and "media" (2 s each) to the collector; they hold the store weakly
// and make no sections once it is gone. `erases` is read on the main thread at each collection;
// the runner lives above this layer, so its owner hands the count in. Called once, when the main
// window first shows.
void registerProviders(ConnectionStore *store, DiagnosticsCollector &collector, EraseCount erases = {});

// Main thread. No store gives no section.
std::optional<DiagnosticSection> devices(const ConnectionStore *store);
std::optional<DiagnosticSection> capture(const ConnectionStore *store);
std::optional<DiagnosticSection> media(const ConnectionStore *store, EraseTally erases = {});
} // namespace StoreDiagnostics
