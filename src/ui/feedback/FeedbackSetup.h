#pragma once

class ConnectionStore;

// Starts the reporting side with the application and connects it to the device registry.
namespace FeedbackSetup {
// Once, after the launch line: usage statistics, the crash reporter, the report outbox.
void start();
// Hooks the controllers' take, salvo and connection counts and the views' screen reports into
// usage statistics; part of start().
void countUsage();
// When the main window is first shown; later calls change nothing.
void attach(ConnectionStore &store);
} // namespace FeedbackSetup
