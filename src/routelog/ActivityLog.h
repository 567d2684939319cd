#pragma once

#include "core/HandOver.h"
#include "routelog/ActivityLogEntry.h"

#include <QList>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <memory>
#include <mutex>

// The journal of device work the operator should know about: failed or unverified clips, decks
// held back or found recording, erases and their outcome, decks renamed. Keeps the newest 1000
// entries in memory and appends each as one JSON line to its file. Callable from any thread;
// file work runs on one background thread, in the order it was asked for.
class ActivityLog {
public:
    static constexpr qsizetype maxEntries = 1000;
    static constexpr qint64 maxLoadBytes = 524288;

    // Loads the file at once. `announces`: changes bump the beacon and go to the application log.
    ActivityLog(QString file, bool announces);
    ~ActivityLog();
    ActivityLog(const ActivityLog &) = delete;
    ActivityLog &operator=(const ActivityLog &) = delete;

    // The journal "activity.jsonl" in the store folder; made on first use.
    static ActivityLog &shared();

    void note(ActivityLogEntry::Kind kind, const QString &device, const QString &host, const QString &subject,
              std::optional<ActivityLogEntry::Phase> phase, const QString &reason, const QString &detail);
    // Newest first; with `failuresOnly` the notices are left out.
    QList<ActivityLogEntry> entries(bool failuresOnly) const;
    // Every entry as text, newest first; "Nothing has been logged." when there is none.
    QString text(bool failuresOnly) const;
    qint64 failureCount() const;
    // Forgets every entry and deletes the file.
    void clear();

    // Blocks until the file work asked for so far is done: at quit, so that the last entries
    // reach the file, and in tests.
    void waitForDiskIdle();

private:
    static std::deque<ActivityLogEntry> load(const QString &file);
    static void rewrite(const QString &file, const std::deque<ActivityLogEntry> &entries);
    static void append(const QString &file, const ActivityLogEntry &entry);
    void writeToAppLog(const ActivityLogEntry &entry) const;
    void announce() const;

    mutable std::mutex lock_;
    std::deque<ActivityLogEntry> entries_; // oldest first; guarded by lock_
    qint64 failureCount_ = 0; // guarded by lock_
    QThreadPool disk_;
    const QString file_;
    const bool announces_;
    std::unique_ptr<HandOver<bool>> changes_; // to the beacon, when it announces
};
