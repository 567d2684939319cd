// The budgets of replies, on the milliseconds they are given: what hosts asking at once, a greedy
// host beside a modest one, a host answered before a forged flood, and a host the table forgot
// are answered.
#include "osc/OSCReplyBudget.h"
#include "osc/OSCServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Split = OSCReplyBudget::Split;

QString hostNumber(int number)
{
    return QStringLiteral("10.97.%1.%2").arg(number / 250).arg(number % 250 + 1);
}

// Each of `hosts` asks every `everyMs` from 0 to `untilMs`; returns how many each was answered.
QList<int> run(OSCReplyBudget &budget, int hosts, const std::function<qint64(int)> &everyMs, qint64 untilMs)
{
    QList<int> answered(hosts, 0);
    for (qint64 now = 0; now <= untilMs; ++now) {
        for (int host = 0; host < hosts; ++host) {
            if (now % everyMs(host) == 0 && budget.admit(hostNumber(host), now))
                ++answered[host];
        }
    }
    return answered;
}

// However many addresses ask, all of them together are answered no more than the budget allows
// at once and a second after, and the budget is given out rather than left unused.
TEST(OSCReplyBudget, AllHostsTogetherTakeNoMoreThanTheBudget)
{
    OSCReplyBudget budget(OSCServer::answerBurst, OSCServer::answersPerSecond, Split::shared);
    const QList<int> answered = run(
        budget, 200, [](int) { return 50; }, 10'000);
    const double allowed = OSCServer::answerBurst + 10 * OSCServer::answersPerSecond;
    int total = 0;
    for (int each : answered)
        total += each;
    EXPECT_LE(total, allowed);
    EXPECT_GE(total, 10 * OSCServer::answersPerSecond);
}

// A host that asks now and then is answered its equal part beside hosts that ask without end:
// every time beside one, and in step with its part beside as many as fill the places with it.
TEST(OSCReplyBudget, NoHostTakesTheOthersPart)
{
    struct Case {
        int greedy;
        double modestShare; // of its asks, at least
    };
    const int filling = int(OSCReplyBudget::places) - 1;
    for (const Case &each :
         {Case{1, 1.0}, Case{filling, 0.8 * OSCServer::answersPerSecond / (filling + 1) / 2}}) {
        OSCReplyBudget budget(OSCServer::answerBurst, OSCServer::answersPerSecond, Split::shared);
        const int modest = each.greedy;
        const auto answered = run(
            budget, each.greedy + 1, [modest](int host) { return host == modest ? 500 : 10; }, 60'000);
        const int asks = 60'000 / 500 + 1;
        EXPECT_GE(answered[modest], int(each.modestShare * asks)) << each.greedy << " greedy hosts";
        const double fair = OSCServer::answerBurst + 60 * OSCServer::answersPerSecond / (each.greedy + 1);
        EXPECT_LE(*std::max_element(answered.begin(), answered.begin() + each.greedy), fair)
            << each.greedy << " greedy hosts";
    }
}

// A host answered before a flood of forged addresses of the allowed network keeps its part
// however fast they ask: every answer it had before where it asks within its part, and its part
// where it asks more. The hosts that appear during the flood, the forged ones and a real one,
// share what is left, one part among all of them.
TEST(OSCReplyBudget, AHostAnsweredBeforeAFloodKeepsItsPart)
{
    const qint64 floodMs = 5'000;
    const qint64 untilMs = 30'000;
    const int forged = 150;
    const double part = OSCServer::answersPerSecond / double(OSCReplyBudget::places + 1);
    const double floodSeconds = double(untilMs - floodMs) / 1000.0;
    for (const qint64 everyMs : {1'500, 250}) {
        SCOPED_TRACE(testing::Message() << "the real host asks every " << everyMs << " ms");
        OSCReplyBudget budget(OSCServer::answerBurst, OSCServer::answersPerSecond, Split::shared);
        const QString real = QStringLiteral("10.97.1.20");
        const QString late = QStringLiteral("10.97.1.21");
        int realAsked = 0, realAnswered = 0, lateAnswered = 0, forgedAnswered = 0;
        for (qint64 now = 0; now <= untilMs; ++now) {
            if (now % everyMs == 0 && now >= floodMs) {
                ++realAsked;
                realAnswered += budget.admit(real, now) ? 1 : 0;
            } else if (now % everyMs == 0) {
                ASSERT_TRUE(budget.admit(real, now)) << "a lone host was refused";
            }
            if (now >= 2 * floodMs && now % 500 == 0)
                lateAnswered += budget.admit(late, now) ? 1 : 0;
            for (int host = 0; now >= floodMs && now % 20 == 0 && host < forged; ++host)
                forgedAnswered += budget.admit(hostNumber(host), now) ? 1 : 0;
        }
        const double realPart = std::min(double(realAsked), 0.9 * part * floodSeconds);
        EXPECT_GE(realAnswered, int(realPart)) << realAsked << " asks";
        // The forged hosts that came while places were free hold them; the rest, and the late
        // real host, share one part.
        const double placedForged = double(OSCReplyBudget::places - 1) * part;
        const double total = OSCServer::answerBurst + floodSeconds * OSCServer::answersPerSecond;
        EXPECT_LE(forgedAnswered + lateAnswered, total - realAnswered);
        EXPECT_GE(forgedAnswered, int(0.9 * (placedForged + part) * floodSeconds));
        EXPECT_LE(lateAnswered, 2 + part * floodSeconds / (forged - OSCReplyBudget::places + 2));
    }
}

// Hosts that come one after another to hold the places, each spending all it is given at once,
// are given no more together than the budget holds: what an earlier holder has left is kept for it,
// and it is answered its part after them, however many came.
TEST(OSCReplyBudget, NewHoldersTakeNothingAnEarlierHolderHasLeft)
{
    for (int comers = 1; comers < int(OSCReplyBudget::places); ++comers) {
        SCOPED_TRACE(testing::Message() << comers << " hosts come after the first");
        OSCReplyBudget budget(OSCServer::answerBurst, OSCServer::answersPerSecond, Split::shared);
        const QString first = QStringLiteral("10.97.1.1");
        ASSERT_TRUE(budget.admit(first, 0));
        int answered = 1;
        for (int comer = 1; comer <= comers; ++comer) {
            while (budget.admit(hostNumber(comer), comer))
                ++answered;
        }
        const qint64 after = comers + 1;
        int firstAnswered = 0;
        while (budget.admit(first, after))
            ++firstAnswered;
        answered += firstAnswered;
        // No more than a reply refills in the milliseconds the hosts took.
        EXPECT_LE(answered, OSCServer::answerBurst + 1);
        EXPECT_GE(firstAnswered, int(OSCServer::answerBurst / (comers + 1)) - 1);
    }
}

// A host that spent its budget and was forgotten when many others came comes back as empty as it
// left, and is answered again once it could have earned a reply since. Where the budget is shared,
// the host is one without a place, as only those are forgotten: the places were taken by hosts that
// have been quiet since, whose parts it may spend.
TEST(OSCReplyBudget, AForgottenHostComesBackEmpty)
{
    struct Case {
        Split split;
        double burst;
        int holders; // hosts that took the places first
    };
    for (const Case &each : {Case{Split::eachHost, 64, 0},
                             Case{Split::shared, OSCServer::answerBurst, int(OSCReplyBudget::places)}}) {
        OSCReplyBudget budget(each.burst, 8, each.split);
        for (int holder = 0; holder < each.holders; ++holder)
            budget.admit(QStringLiteral("10.97.2.%1").arg(holder + 1), 0);
        const qint64 from = each.holders > 0 ? qint64(each.burst / 8 * 1000) + 1 : 0;
        const QString spent = QStringLiteral("10.97.1.200");
        int taken = 0;
        while (budget.admit(spent, from))
            ++taken;
        EXPECT_EQ(taken, int(each.burst));
        for (int other = 0; other < OSCReplyBudget::maxTracked; ++other)
            budget.admit(hostNumber(other), from + 1 + other);
        EXPECT_FALSE(budget.admit(spent, from + 300)) << "the forgotten host came back with a fresh budget";
        qint64 now = from + 300;
        while (!budget.admit(spent, now) && now < from + 60'000)
            now += 100;
        EXPECT_LT(now, from + 60'000) << "the forgotten host was never answered again";
    }
}

} // namespace
