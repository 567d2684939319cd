#pragma once

#include <QString>
#include <QThread>

class QThreadPool;

struct ProcessPoolSetup {
    QString name;
    int maxThreads = 4;
    int expiryMs = 30'000;
    QThread::Priority priority = QThread::InheritPriority;
    // How long the end of the program waits for work still running: long enough for a blocking
    // enquiry to time out, short enough that a peer that hangs cannot hold the exit.
    int exitWaitMs = 5000;
};

// A pool for blocking work that lives as long as the process. Work still running when the
// program ends would run on while the statics are destroyed under it, so when the application
// object goes (or at exit, without one) each pool's work is waited for, within its bound, and its
// threads are joined. The pool object itself is never deleted: a late caller never reaches freed
// memory.
QThreadPool *makeProcessPool(const ProcessPoolSetup &setup);
