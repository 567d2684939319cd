#include "drivers/runtime/KeepAlive.h"
#include "core/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

struct KeepAliveRig : ::testing::Test {
    FakeClock clock;
    qint64 lastInbound = 0;
    bool paused = false;
    QList<qint64> probes;
    QList<qint64> deaths;

    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    std::unique_ptr<KeepAlive> make()
    {
        KeepAlive::Hooks hooks;
        hooks.lastInboundMs = [this] { return lastInbound; };
        hooks.probe = [this] { probes << Clock::monotonicMs(); };
        hooks.dead = [this] { deaths << Clock::monotonicMs(); };
        hooks.paused = [this] { return paused; };
        auto keepAlive = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));
        lastInbound = Clock::monotonicMs();
        keepAlive->start();
        return keepAlive;
    }
};

} // namespace

TEST_F(KeepAliveRig, ProbesAfterTenSilentSecondsAndGivesUpAfterThirtyFive)
{
    const qint64 start = Clock::monotonicMs();
    auto keepAlive = make();
    clock.advance(60000);
    // Firings at 10 s (exactly 10 s of silence: not yet), 20 s and 30 s probe; 40 s gives up.
    EXPECT_EQ(probes, (QList<qint64>{start + 20000, start + 30000}));
    EXPECT_EQ(deaths, QList<qint64>{start + 40000});
    EXPECT_FALSE(keepAlive->isActive());
}

TEST_F(KeepAliveRig, AnyInboundByteResetsTheSilence)
{
    auto keepAlive = make();
    clock.advance(25000);
    ASSERT_EQ(probes.size(), 1);
    lastInbound = Clock::monotonicMs();
    clock.advance(30000); // firings at 30 s, 40 s and 50 s see 5, 15 and 25 s of silence
    EXPECT_EQ(probes.size(), 3);
    EXPECT_TRUE(deaths.isEmpty());
}

TEST_F(KeepAliveRig, PausedDeviceIsNeitherProbedNorGivenUp)
{
    paused = true;
    auto keepAlive = make();
    clock.advance(100000);
    EXPECT_TRUE(probes.isEmpty());
    EXPECT_TRUE(deaths.isEmpty());
}
