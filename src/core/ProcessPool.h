#pragma once

#include <QString>
#include <QThread>

#include <functional>

class QThreadPool;

struct ProcessPoolSetup {
    QString name;
    int maxThreads = 4;
    int expiryMs = 30'000;
    QThread::Priority priority = QThread::InheritPriority;
    // Ends the pool's blocking work at once when the program ends (shuts its sockets), so that
    // waiting for it is short whatever a peer does; none when its work ends soon by itself.
    std::function<void()> endWork;
};

// A pool for blocking work that lives as long as the process. Work still running when the
// program ends would run on while the statics are destroyed under it, so when the application
// object goes (or at exit, without one) every pool's work is ended where it can be and waited
// for, all pools together within `exitWaitMs`, so that no quit takes longer than two seconds
// whatever a peer is doing. The pool object itself is never deleted: a late caller never reaches
// freed memory.
QThreadPool *makeProcessPool(const ProcessPoolSetup &setup);

namespace ProcessPools {
inline constexpr int exitWaitMs = 1500;
} // namespace ProcessPools
