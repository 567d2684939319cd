#pragma once

class ConnectionStore;

// Starts the reporting side with the application and connects it to the device registry.
namespace FeedbackSetup {
// Once, before the launch line: usage statistics, with the controllers' counts and the views'
// screens hooked into them (countUsage).
void startStatistics();
// Once, after the launch line: the crash reporter and the report outbox.
void startReporting();
// Hooks the controllers' take, salvo and connection counts and the views' screen reports into
// usage statistics; part of startStatistics().
void countUsage();
// When the main window is first shown; later calls change nothing.
void attach(ConnectionStore &store);
} // namespace FeedbackSetup
