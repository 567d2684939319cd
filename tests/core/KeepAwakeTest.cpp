#include "core/KeepAwake.h"
#include "core/AppLog.h"
#include "core/KeepAwakeInhibitor.h"
#include "core/LogindInhibitor.h"

#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString copying = QStringLiteral("Copying deck media.");
const QString panels = QStringLiteral("Hardware panels reach the router through this computer.");

// Records the holds by reason; a begin while that reason is held or an end while it is not is
// an overlap.
class CountingInhibitor : public KeepAwakeInhibitor {
public:
    void begin(const QString &reason) override
    {
        std::lock_guard guard(lock);
        if (held.contains(reason))
            ++overlaps;
        held.insert(reason);
        ++begins;
    }
    void end(const QString &reason) override
    {
        std::lock_guard guard(lock);
        if (!held.remove(reason))
            ++overlaps;
        ++ends;
    }

    std::mutex lock;
    QSet<QString> held;
    std::atomic<int> begins = 0;
    std::atomic<int> ends = 0;
    std::atomic<int> overlaps = 0;
};

class KeepAwakeTest : public ::testing::Test {
protected:
    void SetUp() override { KeepAwake::install(&inhibitor); }
    void TearDown() override { KeepAwake::install(nullptr); }

    CountingInhibitor inhibitor;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
};

} // namespace

TEST_F(KeepAwakeTest, OneHoldPerReasonRunsWhileAnyHolderGivingItRemains)
{
    struct Step {
        bool on;
        QUuid holder;
        QString reason;
        QSet<QString> held;
    };
    const std::vector<Step> steps{
        {false, c, copying, {}}, // removing a holder that never held does nothing
        {true, a, copying, {copying}},
        {true, b, copying, {copying}},
        {true, c, panels, {copying, panels}}, // another reason is a hold of its own
        {false, a, {}, {copying, panels}}, // B still holds for copying
        {false, b, {}, {panels}},
        {true, c, copying, {panels}}, // holding twice is holding once, for the first reason
        {false, c, {}, {}},
        {false, c, {}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        KeepAwake::set(steps[i].on, steps[i].holder, steps[i].reason);
        EXPECT_EQ(inhibitor.held, steps[i].held);
    }
    EXPECT_EQ(inhibitor.begins, 2);
    EXPECT_EQ(inhibitor.overlaps, 0);
}

TEST_F(KeepAwakeTest, RacingHoldersNeverBeginTwoHoldsOrEndOneTwice)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            const QUuid holder = QUuid::createUuid();
            for (int i = 0; i < 500; ++i) {
                KeepAwake::set(true, holder, t % 2 ? copying : panels);
                KeepAwake::set(false, holder);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(inhibitor.overlaps, 0);
    EXPECT_GE(inhibitor.begins, 1);
    EXPECT_EQ(inhibitor.begins, inhibitor.ends);
    EXPECT_TRUE(inhibitor.held.isEmpty());
}

TEST(LogindInhibitor, WithoutTheLoginManagerNothingIsHeldAndThatIsLoggedOnce)
{
    // No system bus answers at this address, as on a computer without the login manager.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-test-bus");
    // The shared log may already hold the same note from another inhibitor of this process:
    // only the notes this one adds count.
    const auto notes = [] {
        const QList<LogEntry> lines = AppLog::shared().recent(std::nullopt, LogLevel::debug, 2000);
        return std::count_if(lines.begin(), lines.end(), [](const LogEntry &entry) {
            return entry.message.startsWith(QStringLiteral("The computer cannot be kept awake"));
        });
    };
    const auto before = notes();
    LogindInhibitor inhibitor;
    for (int round = 0; round < 2; ++round) {
        inhibitor.begin(copying);
        inhibitor.end(copying);
    }
    EXPECT_EQ(notes() - before, 1);
    if (bus.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
}
