#pragma once

#include "core/LogEntry.h"
#include "core/LogLevel.h"
#include "core/LogSubsystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QLoggingCategory;

// The program's diagnostic journal. Every line goes to the system log (one category per
// area, "vantrel.<area>"), into a ring of the newest 2000 lines that problem reports and
// crash records read back, and, when there is a file, as one JSON line appended to it so that
// the journal outlives a crash. Any thread may log; the caller never waits for the disk,
// because file work runs on one background thread in the order the lines were numbered.
class AppLog {
public:
    // Without a file the log keeps its lines in memory and the system log only. With one, the
    // last seven days of it (at most its last 2 MiB and 2000 lines) come back into the ring;
    // the file and its folder are made by the first line logged.
    explicit AppLog(std::optional<QString> file);
    ~AppLog();
    AppLog(const AppLog &) = delete;
    AppLog &operator=(const AppLog &) = delete;

    // The journal in the store folder, "diagnostic-log.jsonl"; made on first use, never destroyed.
    static AppLog &shared();

    void log(LogLevel level, LogSubsystem subsystem, const QString &message,
             const std::optional<QString> &correlation = std::nullopt);
    // The message function is called exactly once, whatever the level.
    void log(LogLevel level, LogSubsystem subsystem, const std::function<QString()> &message,
             const std::optional<QString> &correlation = std::nullopt);

    static void debug(LogSubsystem subsystem, const QString &message,
                      const std::optional<QString> &correlation = std::nullopt);
    static void debug(LogSubsystem subsystem, const std::function<QString()> &message,
                      const std::optional<QString> &correlation = std::nullopt);
    static void info(LogSubsystem subsystem, const QString &message,
                     const std::optional<QString> &correlation = std::nullopt);
    static void info(LogSubsystem subsystem, const std::function<QString()> &message,
                     const std::optional<QString> &correlation = std::nullopt);
    static void warning(LogSubsystem subsystem, const QString &message,
                        const std::optional<QString> &correlation = std::nullopt);
    static void warning(LogSubsystem subsystem, const std::function<QString()> &message,
                        const std::optional<QString> &correlation = std::nullopt);
    static void error(LogSubsystem subsystem, const QString &message,
                      const std::optional<QString> &correlation = std::nullopt);
    static void error(LogSubsystem subsystem, const std::function<QString()> &message,
                      const std::optional<QString> &correlation = std::nullopt);

    // Lines of at least `minLevel`, at or after `since` when given; the newest `limit` of
    // them, oldest first.
    QList<LogEntry> recent(std::optional<QDateTime> since, LogLevel minLevel, int limit) const;

    // Blocks until every line logged before the call is in the file. Only for tests and
    // benchmarks, which must see the file without sleeping.
    void waitForDiskIdle();
    // Writes every line logged so far and ends file work for good: later lines reach the ring
    // and the system log only. Called as the process ends.
    void stopDiskWork();

private:
    struct Numbered {
        quint64 seq;
        LogEntry entry;
    };

    static QList<LogEntry> load(const QString &file, const QDateTime &now);
    void writeToSystemLog(LogLevel level, LogSubsystem subsystem, const QString &text) const;
    // Numbers the entry, rings it and queues it for the file while the queue has room.
    void keep(LogEntry entry); // lock_ held
    static QString unwrittenNotice(quint64 count);
    // File work: writes what is waiting, a batch at a time, until nothing is.
    void drain();
    void write(const std::vector<Numbered> &batch);
    void append(const QByteArray &lines);
    void compact(quint64 upToSeq);

    mutable std::mutex lock_;
    std::deque<Numbered> entries_; // guarded by lock_; seq strictly increasing
    quint64 nextSeq_ = 0; // guarded by lock_
    bool diskStopped_ = false; // guarded by lock_
    qsizetype queuedCharacters_ = 0; // guarded by lock_: message text waiting for the disk
    // Guarded by lock_: lines waiting for the disk in sequence order, and whether file work to take
    // them is under way. A caller only adds to the batch; one task takes it whole, so callers
    // neither queue a task nor wake the disk thread per line.
    std::vector<Numbered> waiting_;
    bool draining_ = false;
    quint64 unwritten_ = 0; // guarded by lock_: lines left out of the file since the last notice
    const std::optional<QString> file_;
    qint64 fileBytes_ = 0; // after construction, touched only by file work
    std::array<QByteArray, allLogSubsystems.size()> categoryNames_;
    std::array<std::unique_ptr<QLoggingCategory>, allLogSubsystems.size()> loggers_;
    QThreadPool disk_; // one thread: file work runs in submission order
};
