#include "LogPrinters.h"
#include "SystemLogCapture.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/StoreLocation.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

using TestSupport::modeOf;

using Expectation = ReportableError::Expectation;

const QDateTime startTime(QDate(2026, 11, 14), QTime(9, 30), Qt::UTC);

class ErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    ReportableError record(const QString &operation, Expectation expectation,
                           const QString &message = QStringLiteral("The device stopped responding."))
    {
        return reporter.record(QStringLiteral("device"), QStringLiteral("timeout"), operation, message,
                               expectation, QStringLiteral("Videohub"), LogSubsystem::connection);
    }

    std::optional<ErrorReporter::LedgerRow> row(const QString &operation) const
    {
        for (const ErrorReporter::LedgerRow &r : reporter.recent(1000)) {
            if (r.operation == operation)
                return r;
        }
        return std::nullopt;
    }

    void later(qint64 seconds = 1) { clock.setNow(clock.now().addSecs(seconds)); }

    FakeClock clock{startTime};
    SystemLogCapture systemLog;
    AppLog log{std::nullopt};
    ErrorReporter reporter{log};
};

} // namespace

TEST_F(ErrorReporterTest, RecordsOfOneKindShareARowAndEachWritesALogLine)
{
    const ReportableError first =
        record(QStringLiteral("connect"), Expectation::expected, QStringLiteral("first"));
    EXPECT_EQ(first,
              (ReportableError{QStringLiteral("device"), QStringLiteral("timeout"), QStringLiteral("connect"),
                               QStringLiteral("first"), first.correlationID, startTime, Expectation::expected,
                               QStringLiteral("Videohub")}));
    ASSERT_TRUE(row(QStringLiteral("connect")));
    EXPECT_EQ(row(QStringLiteral("connect"))->count, 1);
    EXPECT_EQ(row(QStringLiteral("connect"))->first, row(QStringLiteral("connect"))->last);

    later(5);
    const ReportableError second =
        record(QStringLiteral("connect"), Expectation::expected, QStringLiteral("second"));
    EXPECT_EQ(
        row(QStringLiteral("connect")),
        (ErrorReporter::LedgerRow{QStringLiteral("device"), QStringLiteral("timeout"),
                                  QStringLiteral("connect"), Expectation::expected, 2, startTime,
                                  startTime.addSecs(5), second.correlationID, QStringLiteral("second")}));
    EXPECT_EQ(reporter.pendingCount(), 0);

    const QList<LogEntry> lines = log.recent(std::nullopt, LogLevel::debug, 10);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1],
              (LogEntry{startTime.addSecs(5), LogLevel::warning, LogSubsystem::connection,
                        QStringLiteral("device timeout during connect: second"), second.correlationID}));
}

TEST_F(ErrorReporterTest, UnexpectedRecordGoesPendingAndCallsTheHookWithNoLockHeld)
{
    QList<qsizetype> seenByHook;
    reporter.setOnUnexpected([&] { seenByHook.append(reporter.pendingCount()); });

    record(QStringLiteral("connect"), Expectation::expected);
    EXPECT_TRUE(seenByHook.isEmpty());
    later();
    const ReportableError unexpected = record(QStringLiteral("connect"), Expectation::unexpected);

    EXPECT_EQ(seenByHook, QList<qsizetype>{1});
    EXPECT_EQ(row(QStringLiteral("connect"))->expectation, Expectation::expected);
    EXPECT_EQ(log.recent(std::nullopt, LogLevel::error, 10).value(0).correlationID, unexpected.correlationID);
    const QList<ErrorReporter::PendingEntry> pending = reporter.takePending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].count, 1);
    EXPECT_EQ(pending[0].row, *row(QStringLiteral("connect")));
    EXPECT_EQ(reporter.pendingCount(), 0);
}

TEST_F(ErrorReporterTest, The201stKindEvictsTheLeastRecentlySeenRowButNotItsPendingEntry)
{
    for (int i = 0; i < 200; ++i) {
        record(QStringLiteral("op%1").arg(i), i == 1 ? Expectation::unexpected : Expectation::expected);
        later();
    }
    record(QStringLiteral("op0"), Expectation::expected); // op0 is now the most recent; op1 the oldest
    later();
    record(QStringLiteral("op200"), Expectation::expected);

    EXPECT_EQ(reporter.recent(1000).size(), 200);
    EXPECT_FALSE(row(QStringLiteral("op1")));
    EXPECT_TRUE(row(QStringLiteral("op0")));
    EXPECT_TRUE(row(QStringLiteral("op200")));
    const QList<ErrorReporter::PendingEntry> pending = reporter.takePending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].row.operation, QStringLiteral("op1"));
}

TEST_F(ErrorReporterTest, RowKeepsTheFirst400CharactersOfTheMessage)
{
    const QString accented = QStringLiteral("e\u0301"); // two code points, one character
    const QString message = accented.repeated(500);
    const ReportableError error = record(QStringLiteral("connect"), Expectation::expected, message);

    EXPECT_EQ(error.message, message);
    EXPECT_EQ(row(QStringLiteral("connect"))->lastMessage, accented.repeated(400));
    EXPECT_TRUE(log.recent(std::nullopt, LogLevel::debug, 1).value(0).message.endsWith(message));
}

TEST_F(ErrorReporterTest, EveryRecordGetsAFreshShortCorrelationIdentifier)
{
    const QRegularExpression form(QStringLiteral("^c-[0-9a-f]{8}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = record(QStringLiteral("connect"), Expectation::expected).correlationID;
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST_F(ErrorReporterTest, RecentListsTheLatestRowsFirst)
{
    for (const char *operation : {"a", "b", "c"}) {
        record(QString::fromLatin1(operation), Expectation::expected);
        later();
    }
    const auto operations = [&](int limit) {
        QStringList names;
        for (const ErrorReporter::LedgerRow &r : reporter.recent(limit))
            names.append(r.operation);
        return names;
    };
    EXPECT_EQ(operations(0), QStringList());
    EXPECT_EQ(operations(2), (QStringList{"c", "b"}));
    EXPECT_EQ(operations(10), (QStringList{"c", "b", "a"}));
}

TEST_F(ErrorReporterTest, HandedBackEntriesAddToNewerOnesWithoutCallingTheHook)
{
    for (int i = 0; i < 3; ++i)
        record(QStringLiteral("connect"), Expectation::unexpected);
    const QList<ErrorReporter::PendingEntry> taken = reporter.takePending();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0].count, 3);

    later();
    record(QStringLiteral("connect"), Expectation::unexpected);
    const ReportableError latest = record(QStringLiteral("connect"), Expectation::unexpected);
    int hookCalls = 0;
    reporter.setOnUnexpected([&] { ++hookCalls; });
    ErrorReporter::PendingEntry other{taken[0].row, 4};
    other.row.operation = QStringLiteral("read");
    reporter.restorePending(taken + QList<ErrorReporter::PendingEntry>{other});

    EXPECT_EQ(hookCalls, 0);
    QList<ErrorReporter::PendingEntry> pending = reporter.takePending();
    std::sort(pending.begin(), pending.end(),
              [](const auto &a, const auto &b) { return a.row.operation < b.row.operation; });
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[0].count, 5);
    EXPECT_EQ(pending[0].row.lastCorrelation, latest.correlationID);
    EXPECT_EQ(pending[0].row.count, 5);
    EXPECT_EQ(pending[1], other);
}

TEST_F(ErrorReporterTest, ValueRecordsRoundTripThroughJson)
{
    const ReportableError error = record(QStringLiteral("connect"), Expectation::unexpected);
    EXPECT_EQ(ReportableError::fromJson(error.toJson()), error);
    EXPECT_EQ(ErrorReporter::LedgerRow::fromJson(row(QStringLiteral("connect"))->toJson()),
              *row(QStringLiteral("connect")));
    QJsonObject wrong = error.toJson();
    wrong.insert(QLatin1String("expectation"), QStringLiteral("Expected"));
    EXPECT_FALSE(ReportableError::fromJson(wrong).has_value());
}

TEST(ErrorReporterStore, UnreadableStoreFileIsAnUnexpectedStoreError)
{
    SystemLogCapture systemLog;
    const QString longReason = QString(500, QLatin1Char('r'));
    const struct {
        const char *file;
        const char *operation;
    } cases[] = {
        {"/somewhere/links.json", "load.links"},
        {"/somewhere/connections.json", "load.connections"},
        {"/somewhere/camera.presets.json", "load.camera.presets"},
        {"/somewhere/labels", "load.labels"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ErrorReporter::storeUnreadable(QString::fromLatin1(c.file), longReason);
        QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(200);
        rows.removeIf(
            [&](const ErrorReporter::LedgerRow &r) { return r.operation != QLatin1String(c.operation); });
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].category, QStringLiteral("store"));
        EXPECT_EQ(rows[0].code, QStringLiteral("decode.failed"));
        EXPECT_EQ(rows[0].expectation, Expectation::unexpected);
        EXPECT_EQ(rows[0].lastMessage, longReason.left(400));

        const LogEntry line = AppLog::shared().recent(std::nullopt, LogLevel::debug, 1).value(0);
        EXPECT_EQ(line.level, LogLevel::error);
        EXPECT_EQ(line.subsystem, LogSubsystem::store);
        EXPECT_EQ(line.correlationID, rows[0].lastCorrelation);
        EXPECT_EQ(line.message,
                  QStringLiteral("store decode.failed during ") + QLatin1String(c.operation) +
                      QStringLiteral(": ") + longReason.left(400));
    }
    const QList<ErrorReporter::PendingEntry> pending = ErrorReporter::shared().takePending();
    EXPECT_GE(pending.size(), 4);

    AppLog::shared().waitForDiskIdle();
    EXPECT_EQ(modeOf(StoreLocation::file(QStringLiteral("diagnostic-log.jsonl"))), 0600u);
    EXPECT_EQ(modeOf(StoreLocation::directory()), 0700u);
}
