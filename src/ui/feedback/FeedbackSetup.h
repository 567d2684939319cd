#pragma once

class ConnectionStore;

// Starts the reporting side with the application and connects it to the device registry.
namespace FeedbackSetup {
// Once, before the launch line: usage statistics.
void startStatistics();
// Once, after the launch line: the crash reporter and the report outbox.
void startReporting();
// When the main window is first shown; later calls change nothing.
void attach(ConnectionStore &store);
} // namespace FeedbackSetup
