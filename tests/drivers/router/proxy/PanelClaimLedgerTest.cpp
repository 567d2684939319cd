#include "drivers/router/proxy/PanelClaimLedger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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

// A panel that sends routing lines as fast as it can must not make the proxy's thread walk the
// whole ledger for each: a full ledger takes each claim at a cost that does not grow with it.
TEST(PanelClaimLedgerTest, AFullLedgerTakesEachClaimCheaply)
{
    PanelClaimLedger ledger;
    const PanelIdentity who = panel("10.0.0.1");
    const double started = TestSupport::threadCpuMs();
    for (int i = 0; i < 200'000; ++i)
        ledger.append(routeClaim(i % 4096, 0, who, i / 100));
    EXPECT_LT(TestSupport::threadCpuMs() - started, 400.0); // seconds when each append walked the ledger
    EXPECT_EQ(ledger.size(), PanelClaimLedger::capacity);
    EXPECT_NE(ledger.claimRoute(199'999 % 4096, 0, start.addMSecs(1999)), std::nullopt);
}
