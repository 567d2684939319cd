#pragma once

#include <QString>
#include <QThread>

#include <functional>

class QThreadPool;

namespace ProcessPools {
// How long the end of the program waits for the work of all pools together: no quit may take
// longer than two seconds, whatever a peer is doing.
inline constexpr int exitWaitMs = 1200;
} // namespace ProcessPools

struct ProcessPoolSetup {
    QString name;
    int maxThreads = 4;
    int expiryMs = 30'000;
    QThread::Priority priority = QThread::InheritPriority;
    // How long the end of the program waits for this pool's work still running, at most; the wait
    // for all pools together never passes ProcessPools::exitWaitMs.
    int exitWaitMs = ProcessPools::exitWaitMs;
    // Ends the pool's blocking work at once when the program ends (shuts its sockets), so that
    // waiting for it is short whatever a peer does; none when its work ends soon by itself.
    std::function<void()> endWork;
};

// A pool for blocking work that lives as long as the process. Work still running when a program
// leaves through exit() would run on while the statics are destroyed under it, so when the
// application object goes (or at exit, without one) every pool's work is ended where it can be,
// then waited for within the bounds, and its threads are joined. The application, and every test
// and benchmark program, ends without waiting (ProcessEnd), before any static dies; the wait serves
// a leave through exit() (the display's connection lost). The pool object itself is never deleted:
// a late caller never reaches freed memory.
QThreadPool *makeProcessPool(const ProcessPoolSetup &setup);
