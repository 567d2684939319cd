#include "core/ErrorReporter.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/Graphemes.h"
#include "core/JsonFields.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

constexpr qsizetype ledgerCapacity = 200;
constexpr qsizetype lastMessageCharacters = 400;
constexpr qsizetype storeMessageCharacters = 400;

const QLatin1StringView categoryKey("category");
const QLatin1StringView codeKey("code");
const QLatin1StringView operationKey("operation");
const QLatin1StringView expectationKey("expectation");
const QLatin1StringView countKey("count");
const QLatin1StringView firstKey("first");
const QLatin1StringView lastKey("last");
const QLatin1StringView lastCorrelationKey("lastCorrelation");
const QLatin1StringView lastMessageKey("lastMessage");

QString rowKey(const QString &category, const QString &code, const QString &operation)
{
    return category % QLatin1Char('|') % code % QLatin1Char('|') % operation;
}

QString rowKey(const ErrorReporter::LedgerRow &row)
{
    return rowKey(row.category, row.code, row.operation);
}

} // namespace

QJsonObject ErrorReporter::LedgerRow::toJson() const
{
    return QJsonObject{
        {categoryKey, category},
        {codeKey, code},
        {operationKey, operation},
        {expectationKey, rawValue(expectation)},
        {countKey, count},
        {firstKey, Json::dateText(first)},
        {lastKey, Json::dateText(last)},
        {lastCorrelationKey, lastCorrelation},
        {lastMessageKey, lastMessage},
    };
}

Json::Result<ErrorReporter::LedgerRow> ErrorReporter::LedgerRow::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    LedgerRow row;
    for (auto [key, field] : {std::pair{categoryKey, &row.category},
                              {codeKey, &row.code},
                              {operationKey, &row.operation},
                              {lastCorrelationKey, &row.lastCorrelation},
                              {lastMessageKey, &row.lastMessage}})
        *field = fields(Json::requiredString(object, key));
    for (auto [key, field] : {std::pair{firstKey, &row.first}, {lastKey, &row.last}})
        *field = fields(Json::requiredDate(object, key));
    row.count = fields(Json::requiredInteger(object, countKey));
    const auto expectationText = fields(Json::requiredString(object, expectationKey));
    row.expectation = fields(ReportableError::expectationFromRaw(expectationText), expectationKey,
                             QLatin1StringView("\"expected\" or \"unexpected\""));
    if (!fields)
        return fields.failure();
    return row;
}

ErrorReporter::ErrorReporter(AppLog &log)
    : log_(log)
{ }

ErrorReporter &ErrorReporter::shared()
{
    static ErrorReporter *const instance = new ErrorReporter(AppLog::shared());
    return *instance;
}

QString ErrorReporter::newCorrelationID()
{
    // Id128 is the identifier's 32 hexadecimal digits in lower case without hyphens.
    return QStringLiteral("c-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

ReportableError ErrorReporter::record(const QString &category, const QString &code, const QString &operation,
                                      const QString &message, ReportableError::Expectation expectation,
                                      const QString &deviceKind, LogSubsystem subsystem)
{
    const ReportableError error{category,           code,         operation,   message,
                                newCorrelationID(), Clock::now(), expectation, deviceKind};
    const bool unexpected = expectation == ReportableError::Expectation::unexpected;

    // The log line is written before the ledger's lock is taken, so the two locks are never held together.
    const QString line = category % QLatin1Char(' ') % code % QLatin1String(" during ") % operation %
        QLatin1String(": ") % message;
    log_.log(unexpected ? LogLevel::error : LogLevel::warning, subsystem, line, error.correlationID);

    std::unique_lock guard(lock_);
    const QString key = rowKey(category, code, operation);
    LedgerRow row =
        ledger_.value(key, LedgerRow{category, code, operation, expectation, 0, error.at, error.at, {}, {}});
    ++row.count;
    row.last = error.at;
    row.lastCorrelation = error.correlationID;
    row.lastMessage = Graphemes::prefix(message, lastMessageCharacters);
    ledger_.insert(key, row);
    if (ledger_.size() > ledgerCapacity)
        evictOldestRow();
    if (!unexpected)
        return error;

    PendingEntry &pending = pending_[key];
    pending.row = row;
    ++pending.count;
    const std::function<void()> hook = onUnexpected_;
    guard.unlock();
    // Outside the lock: the hook may call back into the ledger.
    if (hook)
        hook();
    return error;
}

void ErrorReporter::evictOldestRow()
{
    const auto oldest =
        std::min_element(ledger_.cbegin(), ledger_.cend(),
                         [](const LedgerRow &a, const LedgerRow &b) { return a.last < b.last; });
    ledger_.erase(oldest);
}

QList<ErrorReporter::LedgerRow> ErrorReporter::recent(int limit) const
{
    QList<LedgerRow> rows;
    {
        const std::lock_guard guard(lock_);
        rows = ledger_.values();
    }
    std::sort(rows.begin(), rows.end(),
              [](const LedgerRow &a, const LedgerRow &b) { return a.last > b.last; });
    return rows.first(std::clamp<qsizetype>(limit, 0, rows.size()));
}

QList<ErrorReporter::PendingEntry> ErrorReporter::takePending()
{
    QHash<QString, PendingEntry> taken;
    {
        const std::lock_guard guard(lock_);
        taken.swap(pending_);
    }
    return taken.values();
}

qsizetype ErrorReporter::pendingCount() const
{
    const std::lock_guard guard(lock_);
    return pending_.size();
}

void ErrorReporter::restorePending(const QList<PendingEntry> &entries)
{
    const std::lock_guard guard(lock_);
    for (const PendingEntry &entry : entries) {
        const QString key = rowKey(entry.row);
        const auto newer = pending_.find(key);
        if (newer != pending_.end())
            newer->count += entry.count;
        else
            pending_.insert(key, entry);
    }
}

void ErrorReporter::setOnUnexpected(std::function<void()> hook)
{
    const std::lock_guard guard(lock_);
    onUnexpected_ = std::move(hook);
}

void ErrorReporter::storeUnreadable(const QString &filePath, const QString &errorDescription)
{
    const QString operation = QStringLiteral("load.") + QFileInfo(filePath).completeBaseName();
    shared().record(QStringLiteral("store"), QStringLiteral("decode.failed"), operation,
                    Graphemes::prefix(errorDescription, storeMessageCharacters),
                    ReportableError::Expectation::unexpected, QString(), LogSubsystem::store);
}

void ErrorReporter::storeSaveFailed(const QString &storeName, const QString &filePath, const QString &reason)
{
    // A full disk or a folder made read-only is the computer's state, not a fault of the program.
    const QString operation = QStringLiteral("save.") + QFileInfo(filePath).completeBaseName();
    const QString message = storeName + QStringLiteral(" could not save “") + QFileInfo(filePath).fileName() +
        QStringLiteral("”: ") + reason;
    shared().record(QStringLiteral("store"), QStringLiteral("save.failed"), operation,
                    Graphemes::prefix(message, storeMessageCharacters),
                    ReportableError::Expectation::expected, QString(), LogSubsystem::store);
}

size_t qHash(const ErrorReporter::LedgerRow &row, size_t seed)
{
    return qHashMulti(seed, row.category, row.code, row.operation, qToUnderlying(row.expectation), row.count,
                      row.first, row.last, row.lastCorrelation, row.lastMessage);
}
