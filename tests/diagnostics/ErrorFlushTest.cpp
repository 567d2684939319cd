#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "reports/HttpPeer.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class ErrorFlushTest : public ::testing::Test {
protected:
    ErrorFlushTest()
    {
        Clock::install(&clock);
        CrashReportingModes::setCurrent(CrashReportingMode::always);
        reporter.emplace(ledger, store);
        reporter->setEndpoint(peer.endpoint());
        reporter->start();
    }
    ~ErrorFlushTest() override
    {
        reporter.reset();
        Clock::install(nullptr);
    }

    void fail(const QString &code, const QString &message = QStringLiteral("Studio A at 10.0.0.5 failed"))
    {
        ledger.record(QStringLiteral("config"), code, QStringLiteral("import"), message,
                      ReportableError::Expectation::unexpected, QString(), LogSubsystem::app);
        QCoreApplication::processEvents(); // the hook's queued call
    }

    // Runs the flush that falls due after 600 s and waits for its uploads.
    void flushAfterTenMinutes()
    {
        QSignalSpy flushed(&*reporter, &CrashReporter::errorsFlushed);
        clock.advance(599'999);
        EXPECT_EQ(peer.received.size(), received);
        clock.advance(1);
        ASSERT_TRUE(TestSupport::waitFor(flushed));
    }

    // code -> count of the documents received since the last call.
    QMap<QString, qint64> sentCounts()
    {
        QMap<QString, qint64> counts;
        for (; received < peer.received.size(); ++received) {
            const QJsonObject document = QJsonDocument::fromJson(peer.received[received].body).object();
            const QJsonObject crash = document.value(u"crash").toObject();
            counts.insert(crash.value(u"error").toObject().value(u"code").toString(),
                          crash.value(u"count").toInteger());
        }
        return counts;
    }

    FakeClock clock;
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    HttpPeer peer;
    std::optional<CrashReporter> reporter;
    qsizetype received = 0;
};

} // namespace

TEST_F(ErrorFlushTest, OneRedactedReportPerKindAfterTenMinutes)
{
    reporter->attachSecrets([] {
        return Redactor::Secrets{{}, {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")}}};
    });
    for (int i = 0; i < 3; ++i)
        fail(QStringLiteral("import.failed"));
    fail(QStringLiteral("import.denied"));
    EXPECT_TRUE(reporter->errorFlushWaiting());
    flushAfterTenMinutes();

    ASSERT_EQ(peer.received.size(), 2);
    const QMap<QString, qint64> expected{{QStringLiteral("import.failed"), 3},
                                         {QStringLiteral("import.denied"), 1}};
    EXPECT_EQ(sentCounts(), expected);
    const QJsonObject first = QJsonDocument::fromJson(peer.received[0].body).object();
    const QJsonObject second = QJsonDocument::fromJson(peer.received[1].body).object();
    EXPECT_EQ(first.value(u"type").toString(), QStringLiteral("crash"));
    EXPECT_EQ(first.value(u"app_info").toObject().size(), 8);
    EXPECT_NE(first.value(u"client_id"), second.value(u"client_id"));
    const QJsonObject crash = first.value(u"crash").toObject();
    EXPECT_EQ(crash.value(u"source").toString(), QStringLiteral("handled"));
    EXPECT_EQ(crash.value(u"occurred_at").toString(), QStringLiteral("2025-01-06T09:00:00Z"));
    const QJsonObject error = crash.value(u"error").toObject();
    EXPECT_EQ(error.value(u"message").toString(),
              QStringLiteral("Device 1 (ATEM) at address 1 (private) failed"));
    EXPECT_EQ(error.value(u"operation").toString(), QStringLiteral("import"));
    EXPECT_EQ(ledger.pendingCount(), 0);
}

TEST_F(ErrorFlushTest, RetriedRowsReturnWithTheirCounts)
{
    reporter->attachSecrets([] { return Redactor::Secrets{}; });
    peer.replies = {{503, {}, {}}, {503, {}, {}}};
    fail(QStringLiteral("a"));
    fail(QStringLiteral("a"));
    fail(QStringLiteral("b"));
    flushAfterTenMinutes();
    EXPECT_EQ(sentCounts().size(), 2);
    EXPECT_EQ(ledger.pendingCount(), 2);
    EXPECT_FALSE(reporter->errorFlushWaiting()); // a restore schedules nothing by itself

    fail(QStringLiteral("a"));
    fail(QStringLiteral("a"));
    flushAfterTenMinutes();
    const QMap<QString, qint64> expected{{QStringLiteral("a"), 4}, {QStringLiteral("b"), 1}};
    EXPECT_EQ(sentCounts(), expected);
    EXPECT_EQ(ledger.pendingCount(), 0);
}

TEST_F(ErrorFlushTest, NothingIsTakenBeforeTheSecretsAndNothingSentOutsideAlways)
{
    fail(QStringLiteral("a"));
    clock.advance(600'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ledger.pendingCount(), 1); // waits for the secrets
    EXPECT_FALSE(reporter->errorFlushWaiting());

    reporter->attachSecrets([] { return Redactor::Secrets{}; });
    fail(QStringLiteral("b"));
    EXPECT_TRUE(reporter->errorFlushWaiting());
    reporter->setMode(CrashReportingMode::never);
    clock.advance(600'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(ledger.pendingCount(), 0); // taken and dropped

    reporter->setMode(CrashReportingMode::ask);
    fail(QStringLiteral("c"));
    EXPECT_EQ(ledger.pendingCount(), 0);
    EXPECT_FALSE(reporter->errorFlushWaiting());
    EXPECT_TRUE(peer.received.isEmpty());
}
