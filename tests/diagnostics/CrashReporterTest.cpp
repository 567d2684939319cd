#include "diagnostics/CrashReporter.h"
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/CrashStore.h"
#include "diagnostics/HangWatchdog.h"
#include "reports/HttpPeer.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using State = CrashRecord::State;

class CrashReporterTest : public ::testing::Test {
protected:
    CrashReporterTest() { Clock::install(&clock); }
    ~CrashReporterTest() override
    {
        reporter.reset();
        Clock::install(nullptr);
    }

    void startIn(CrashReportingMode mode)
    {
        CrashReportingModes::setCurrent(mode);
        reporter.emplace(ledger, store);
        reporter->setEndpoint(peer.endpoint());
        reporter->start();
    }

    CrashRecord crash(const QString &key)
    {
        CrashRecord record;
        record.occurredAt = clock.now();
        record.incidentKey = key;
        record.reason = QStringLiteral("Studio A stopped answering");
        return record;
    }

    void attach()
    {
        reporter->attachSecrets([] {
            return Redactor::Secrets{{}, {{QStringLiteral("Studio A"), QStringLiteral("Device 1 (ATEM)")}}};
        });
    }

    QList<State> states() const
    {
        QList<State> list;
        for (const CrashRecord &record : store.all())
            list.append(record.state);
        return list;
    }

    FakeClock clock;
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    HttpPeer peer;
    std::optional<CrashReporter> reporter;
};

} // namespace

TEST_F(CrashReporterTest, AlwaysSendsNoEarlierThan45SecondsAfterStart)
{
    startIn(CrashReportingMode::always);
    reporter->add(crash(QStringLiteral("a")));
    clock.advance(10'000);
    attach();
    QSignalSpy sent(&*reporter, &CrashReporter::batchSent);
    clock.advance(34'999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(TestSupport::waitFor(sent));
    ASSERT_EQ(peer.received.size(), 1);
    EXPECT_EQ(store.all().first().state, State::sent);
    EXPECT_EQ(store.all().first().serverID, QStringLiteral("r1"));
    const QJsonObject document = QJsonDocument::fromJson(peer.received[0].body).object();
    EXPECT_EQ(document.value(u"client_id").toString(), store.all().first().id);
    EXPECT_EQ(document.value(u"crash").toObject().value(u"exception").toObject().value(u"reason").toString(),
              QStringLiteral("Device 1 (ATEM) stopped answering"));

    // Later records go at once, the secrets being known.
    reporter->add(crash(QStringLiteral("b")));
    ASSERT_TRUE(TestSupport::waitFor(sent, 2));
    EXPECT_EQ(states(), (QList<State>{State::sent, State::sent}));
}

TEST_F(CrashReporterTest, AnOwedSendWaitsForTheSecretsThenGoesAtOnceAfter45Seconds)
{
    startIn(CrashReportingMode::ask);
    reporter->add(crash(QStringLiteral("a")));
    EXPECT_EQ(reporter->awaitingAnswer().size(), 1);
    reporter->sendPending(); // the operator agrees before the window is up
    clock.advance(60'000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received.isEmpty());
    QSignalSpy sent(&*reporter, &CrashReporter::batchSent);
    peer.replies = {{503, {}, {}}};
    attach();
    clock.advance(0);
    ASSERT_TRUE(TestSupport::waitFor(sent));
    // Not sent: still pending and offered again.
    EXPECT_EQ(states(), QList<State>{State::pending});
    EXPECT_EQ(reporter->awaitingAnswer().size(), 1);
    const QList<LogEntry> lines = AppLog::shared().recent(std::nullopt, LogLevel::info, 5);
    EXPECT_TRUE(std::ranges::any_of(lines, [](const LogEntry &e) {
        return e.message.startsWith(u"crash report not sent (") &&
            e.message.endsWith(u"will try again at the next launch");
    }));
}

TEST_F(CrashReporterTest, ModesDecideWhatHappensToARecord)
{
    startIn(CrashReportingMode::never);
    reporter->add(crash(QStringLiteral("a")));
    EXPECT_EQ(states(), QList<State>{State::declined});
    EXPECT_TRUE(reporter->awaitingAnswer().isEmpty());

    reporter->setMode(CrashReportingMode::ask);
    reporter->add(crash(QStringLiteral("b")));
    reporter->add(crash(QStringLiteral("b"))); // a duplicate changes nothing
    reporter->add(crash(QStringLiteral("c")));
    EXPECT_EQ(reporter->awaitingAnswer().size(), 2);
    reporter->setMode(CrashReportingMode::never); // empties the answers, declines nothing
    EXPECT_TRUE(reporter->awaitingAnswer().isEmpty());
    EXPECT_EQ(store.pending().size(), 2);
    reporter->setMode(CrashReportingMode::ask);
    reporter->declinePending();
    EXPECT_TRUE(reporter->awaitingAnswer().isEmpty());
    EXPECT_TRUE(store.pending().isEmpty());
    EXPECT_TRUE(peer.received.isEmpty());
}

namespace {
// Time that moves only when told, and delivers nothing meanwhile: the main thread stays "stuck"
// until the test lets it answer.
struct StillClock final : ClockSource {
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(1'736'150'400'000 + ms, Qt::UTC); }
    qint64 monotonicMs() const override { return ms; }
    qint64 ms = 0;
};
} // namespace

TEST(HangWatchdogTest, AHangIsReportedWithItsLengthOnceTheMainThreadAnswers)
{
    StillClock clock;
    Clock::install(&clock);
    HangWatchdog watchdog;
    QSignalSpy hangs(&watchdog, &HangWatchdog::hang);
    // Answers within 2 s are no hang.
    watchdog.tick();
    clock.ms = 1999;
    watchdog.tick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(hangs.isEmpty());

    watchdog.tick(); // asks
    clock.ms += 1000;
    watchdog.tick();
    clock.ms += 1000;
    watchdog.tick(); // 2 s late: the stack is taken now
    clock.ms += 1500;
    QCoreApplication::processEvents(); // the main thread answers
    ASSERT_EQ(hangs.size(), 1);
    const auto record = hangs[0][0].value<CrashRecord>();
    EXPECT_EQ(record.kind, CrashRecord::Kind::hang);
    EXPECT_EQ(record.durationMs, 3500);
    ASSERT_EQ(record.threads.size(), 1);
    EXPECT_FALSE(record.threads[0].frames.isEmpty());
    EXPECT_TRUE(record.incidentKey.startsWith(u"mk:hang:"));
    Clock::install(nullptr);
}

TEST(CrashesSectionTest, ListsTheTenNewestWithTheirTitles)
{
    CrashStore store(std::nullopt);
    EXPECT_FALSE(BuiltInDiagnostics::crashes(store).collect({}).has_value());
    for (int i = 0; i < 12; ++i) {
        CrashRecord record;
        record.occurredAt = QDateTime::currentDateTimeUtc().addSecs(-i * 3600);
        record.appVersion = QStringLiteral("2.4");
        record.kind = i == 0 ? CrashRecord::Kind::abnormalExit : CrashRecord::Kind::diskWrites;
        record.source = CrashRecord::Source::session;
        record.incidentKey = QString::number(i);
        store.add(record);
    }
    const auto section = BuiltInDiagnostics::crashes(store).collect({});
    ASSERT_TRUE(section.has_value());
    ASSERT_EQ(section->items->size(), 10);
    EXPECT_EQ(section->items->at(0).value, QStringLiteral("abnormalExit in 2.4 (session): abnormal exit"));
    EXPECT_EQ(section->items->at(1).value, QStringLiteral("diskWrites in 2.4 (session): disk writes"));
}
