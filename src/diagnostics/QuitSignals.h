#pragma once

#include <QObject>

// SIGTERM and SIGHUP (a logout, a service manager stopping us) quit the application through
// its event loop, so the session is marked clean and such an end is not reported as a crash.
// The handler only writes a byte into a pipe; the main thread reads it and quits.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Once per process, on the main thread.
    static void install();

private:
    explicit QuitSignals(QObject *parent);
};
