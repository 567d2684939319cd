#pragma once

#include <functional>

class ConnectionStore;

// The services the application starts at fixed places of its start-up and of each main window's
// launch, from layers the shell does not build on. The composition root fills the slots; an empty
// slot is skipped, so the tests start nothing of the kind.
struct ShellHooks {
    // Start-up, before the launch line: usage statistics.
    std::function<void()> startStatistics;
    // Start-up, after the launch line: the crash reporter and the report outbox.
    std::function<void()> startReporting;
    // The first time any main window shows, once per process: the feedback centre, the store's
    // diagnostics and the crash reporter's redaction secrets.
    std::function<void(ConnectionStore &)> attach;
    // Each main window's launch, after its undo history: the link engine.
    std::function<void(ConnectionStore &)> startLinks;
    // Each main window's launch, after the launch connection: the OSC server, then peer sync.
    std::function<void(ConnectionStore &)> startOsc;
    std::function<void(ConnectionStore &)> restorePeerSync;
};
