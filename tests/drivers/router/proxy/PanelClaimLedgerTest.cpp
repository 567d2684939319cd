#include "drivers/router/proxy/PanelClaimLedger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

const QDateTime start(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);

PanelIdentity panel(const char *address)
{
    return {QString::fromLatin1(address), std::nullopt, std::nullopt};
}

PanelClaim routeClaim(int destination, int source, const PanelIdentity &who, qint64 atMs)
{
    return {destination, PanelClaim::Route{source}, who, start.addMSecs(atMs)};
}

} // namespace

TEST(PanelClaimLedgerTest, CreditsEachClaimOnceWithinTheWindowOldestFirst)
{
    PanelClaimLedger ledger;
    ledger.append(routeClaim(5, 12, panel("10.0.0.1"), 0));
    ledger.append(routeClaim(5, 12, panel("10.0.0.2"), 100));
    ledger.append({3, PanelClaim::Lock{true}, panel("10.0.0.3"), start.addMSecs(100)});

    EXPECT_EQ(ledger.claimRoute(5, 13, start.addMSecs(200)), std::nullopt);
    EXPECT_EQ(ledger.claimLock(3, false, start.addMSecs(200)), std::nullopt);
    EXPECT_EQ(ledger.claimLock(3, true, start.addMSecs(200)), panel("10.0.0.3"));
    // Exactly 2.5 s old still counts.
    EXPECT_EQ(ledger.claimRoute(5, 12, start.addMSecs(2500)), panel("10.0.0.1"));
    EXPECT_EQ(ledger.claimRoute(5, 12, start.addMSecs(2601)), std::nullopt);
}

TEST(PanelClaimLedgerTest, KeepsTheNewest1024)
{
    PanelClaimLedger ledger;
    for (int i = 0; i < 1100; ++i)
        ledger.append(routeClaim(i % 4096, 0, panel("10.0.0.1"), i));
    EXPECT_EQ(ledger.size(), 1024);
    EXPECT_EQ(ledger.claimRoute(75, 0, start.addMSecs(1100)), std::nullopt);
    EXPECT_NE(ledger.claimRoute(76, 0, start.addMSecs(1100)), std::nullopt);
    ledger.clear();
    EXPECT_EQ(ledger.size(), 0);
}

namespace {

// The thread's CPU time for `count` appends, each `spacingMs` after the one before, at best of
// three runs.
double appendCost(int count, qint64 spacingMs)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run) {
        PanelClaimLedger ledger;
        const PanelIdentity who = panel("10.0.0.1");
        const double started = TestSupport::threadCpuMs();
        for (int i = 0; i < count; ++i)
            ledger.append(routeClaim(i % 4096, 0, who, i * spacingMs));
        best = std::min(best, TestSupport::threadCpuMs() - started);
    }
    return best;
}

} // namespace

// A panel that sends routing lines as fast as it can must not make the proxy's thread walk the
// whole ledger for each: a full ledger takes each claim at about the cost of a nearly empty one.
// Both are measured here, so a slow or loaded machine slows both alike.
TEST(PanelClaimLedgerTest, AFullLedgerTakesEachClaimAsCheaplyAsANearlyEmptyOne)
{
    constexpr int appends = 100'000;
    // 1 ms apart the ledger stays at its 1024; 500 ms apart it holds six at most.
    const double full = appendCost(appends, 1);
    const double sparse = appendCost(appends, 500);
    // Walking the ledger would cost about 170 times as much; 3 times leaves room for noise.
    EXPECT_LT(full, 3 * sparse + 2.0) << full << " ms against " << sparse << " ms";

    PanelClaimLedger ledger;
    for (int i = 0; i < 2000; ++i)
        ledger.append(routeClaim(i % 4096, 0, panel("10.0.0.1"), i));
    EXPECT_EQ(ledger.size(), PanelClaimLedger::capacity);
    EXPECT_NE(ledger.claimRoute(1999, 0, start.addMSecs(1999)), std::nullopt);
}
