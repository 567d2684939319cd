// The budgets of replies, on the milliseconds they are given: what hosts asking at once, a greedy
// host beside a modest one, and a host the table forgot are answered.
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
// every time beside one, and in step with its part beside the sixteen of a forged set.
TEST(OSCReplyBudget, NoHostTakesTheOthersPart)
{
    struct Case {
        int greedy;
        double modestShare; // of its asks, at least
    };
    for (const Case &each : {Case{1, 1.0}, Case{16, 0.8 * OSCServer::answersPerSecond / 17 / 2}}) {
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

// A host that spent its budget and was forgotten when many others came comes back as empty as it
// left, and is answered again once it could have earned a reply since.
TEST(OSCReplyBudget, AForgottenHostComesBackEmpty)
{
    struct Case {
        Split split;
        double burst;
    };
    for (const Case &each : {Case{Split::eachHost, 64}, Case{Split::shared, OSCServer::answerBurst}}) {
        OSCReplyBudget budget(each.burst, 8, each.split);
        const QString spent = QStringLiteral("10.97.1.200");
        int taken = 0;
        while (budget.admit(spent, 0))
            ++taken;
        EXPECT_EQ(taken, int(each.burst));
        for (int other = 0; other < OSCReplyBudget::maxTracked; ++other)
            budget.admit(hostNumber(other), 1 + other);
        EXPECT_FALSE(budget.admit(spent, 300)) << "the forgotten host came back with a fresh budget";
        qint64 now = 300;
        while (!budget.admit(spent, now) && now < 60'000)
            now += 100;
        EXPECT_LT(now, 60'000) << "the forgotten host was never answered again";
    }
}

} // namespace
