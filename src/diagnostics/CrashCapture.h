#pragma once

#include "diagnostics/CrashRecord.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

// The crash sources that live in this process, over one store folder: the fatal-signal and
// terminate hooks, the instance lock, the session marker, and at start the recovery of what the
// previous run left behind (its pending exception, its pending signal, its unclean exit).
class CrashCapture {
public:
    explicit CrashCapture(QString folder);
    ~CrashCapture();

    QString sessionFile() const;
    QString pendingExceptionFile() const;
    QString pendingSignalFile() const;
    QString reportsFolder() const;

    // Installs both hooks (once per process); later calls take in the libraries loaded since.
    void installHooks();

    // Unless another copy holds "instance.lock": writes this run's fresh marker, and hands to
    // `add` the previous run's uncaught exception, its fatal signal (as a crash report) and,
    // when nothing else explains its end, its unclean exit with the log lines before it.
    // `stored` gives the records already kept. False when another copy is running.
    bool recoverPreviousSession(const std::function<void(const CrashRecord &)> &add,
                                const std::function<QList<CrashRecord>()> &stored);

    // The heartbeat and a normal quit: lastAlive moves to now; a quit marks the run clean.
    void markSession(bool clean) const;

private:
    void removeEmptySettingsLock();

    QString folder_;
    std::unique_ptr<QLockFile> instanceLock_;
};
