#pragma once

#include "core/Json.h"
#include "core/LogSubsystem.h"
#include "core/ReportableError.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>

class AppLog;

// The ledger of errors the program noticed. Each record gets a correlation identifier, one
// line in the application log, and a count in a row per kind of error (category, code and
// operation; at most 200 rows, the least recently seen leaving first). Unexpected errors are
// also counted in a pending map that the crash reporter drains and sends as error reports.
// Nothing here is written to disk. Every operation may be called from any thread.
class ErrorReporter {
public:
    // One kind of error as seen so far.
    struct LedgerRow {
        QString category;
        QString code;
        QString operation;
        ReportableError::Expectation expectation =
            ReportableError::Expectation::expected; // of the first record
        qint64 count = 0;
        QDateTime first;
        QDateTime last;
        QString lastCorrelation;
        QString lastMessage; // the first 400 characters of the latest message

        friend bool operator==(const LedgerRow &, const LedgerRow &) = default;

        QJsonObject toJson() const;
        static Json::Result<LedgerRow> fromJson(const QJsonObject &object);
    };

    // Unexpected errors of one kind not yet sent: the row as it was after the latest of them,
    // and how many there were since the map was last drained.
    struct PendingEntry {
        LedgerRow row;
        qint64 count = 0;

        friend bool operator==(const PendingEntry &, const PendingEntry &) = default;
    };

    explicit ErrorReporter(AppLog &log);
    ErrorReporter(const ErrorReporter &) = delete;
    ErrorReporter &operator=(const ErrorReporter &) = delete;

    // Made on first use, logging to AppLog::shared(); never destroyed.
    static ErrorReporter &shared();

    ReportableError record(const QString &category, const QString &code, const QString &operation,
                           const QString &message, ReportableError::Expectation expectation,
                           const QString &deviceKind, LogSubsystem subsystem);

    // Rows with the latest `last` first; at most `limit` of them.
    QList<LedgerRow> recent(int limit) const;

    // Empties the pending map and gives what it held, in no particular order.
    QList<PendingEntry> takePending();
    qsizetype pendingCount() const;
    // Gives back entries whose report was not accepted. An entry recorded since the drain
    // keeps its newer row and adds the counts. The hook is not called.
    void restorePending(const QList<PendingEntry> &entries);

    // Called after every unexpected record, on the recording thread, with no lock held.
    void setOnUnexpected(std::function<void()> hook);

    // How every JSON store reports a file it cannot read: an unexpected "store" error
    // "decode.failed" during "load." + the file's name without its last extension.
    static void storeUnreadable(const QString &filePath, const QString &errorDescription);
    // How every JSON store reports a file it could not write: a "store" error "save.failed"
    // during "save." + the file's name without its last extension, naming the store.
    static void storeSaveFailed(const QString &storeName, const QString &filePath, const QString &reason);

private:
    static QString newCorrelationID();
    void evictOldestRow();

    AppLog &log_;
    mutable std::mutex lock_;
    QHash<QString, LedgerRow> ledger_; // guarded by lock_
    QHash<QString, PendingEntry> pending_; // guarded by lock_
    std::function<void()> onUnexpected_; // guarded by lock_
};

size_t qHash(const ErrorReporter::LedgerRow &row, size_t seed = 0);
