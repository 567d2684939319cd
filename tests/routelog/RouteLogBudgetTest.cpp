// The route logs of every device share one budget: a room of routers, every route carrying three
// labels as long as a label may be and new each time, holds the budget together, while a room of
// routers with everyday names keeps each router's newest 2,000 entries.
#include "RouteLogFixture.h"

#include "control/ReportBounds.h"
#include "core/TextRules.h"
#include "offload/transfer/HeapRise.h"
#include "routelog/RouteLogBudget.h"

#include <QCoreApplication>

#include <iostream>

#include <memory>
#include <vector>

namespace {

// A label as long as the controller keeps, new for every route.
QString longest(qint64 route, QChar fill)
{
    QString label = QString::number(route) + u'-';
    label += QString(deviceTextLimit - label.size(), fill);
    label.squeeze();
    return label;
}

class RouteLogBudgetTest : public RouteLogFixture {
protected:
    static void fill(RouteLog &router, qint64 first, bool longLabels)
    {
        router.setPortDigits(4);
        for (qint64 route = first; route < first + RouteLog::maxEntries; ++route) {
            const qint64 port = route % ReportBounds::ports;
            router.record({.level = 0,
                           .levelName = QStringLiteral("Video"),
                           .destination = port,
                           .destinationLabel = longLabels ? longest(route, u'd') : QStringLiteral("Monitor"),
                           .prior = RouteLog::Prior::source(
                               port, longLabels ? longest(route, u'p') : QStringLiteral("Camera 1")),
                           .to = port,
                           .toLabel = longLabels ? longest(route, u't') : QStringLiteral("Camera 2")});
        }
    }
};

} // namespace

TEST_F(RouteLogBudgetTest, EveryDevicesFullLogAtTheLongestTextsHoldsTheSharedBudget)
{
    // Enough routers that their full logs would hold twice the budget.
    RouteLog probe;
    fill(probe, 0, true);
    const qint64 fullLog = probe.heldBytes();
    probe.clear();
    const qint64 routers = 2 * RouteLogBudget::heldBytes / fullLog + 1;
    const qint64 before = RouteLogBudget::shared().held();
    {
        HeapRise heap;
        std::vector<std::unique_ptr<RouteLog>> logs;
        for (qint64 router = 0; router < routers; ++router) {
            logs.push_back(std::make_unique<RouteLog>());
            fill(*logs.back(), router * RouteLog::maxEntries, true);
        }
        QCoreApplication::processEvents();
        const qint64 held = heap.rise();
        std::cout << "[route log] " << routers << " routers at the longest labels: held "
                  << double(held) / (1024 * 1024) << " MB of " << RouteLogBudget::heldBytes / (1024 * 1024)
                  << " MB\n";
        EXPECT_LE(held, RouteLogBudget::heldBytes);
        EXPECT_LE(RouteLogBudget::shared().held() - before, RouteLogBudget::heldBytes);
        // The routers share it: each keeps about as many of its newest entries as the others.
        qint64 fewest = RouteLog::maxEntries, most = 0;
        for (const auto &log : logs) {
            fewest = std::min(fewest, log->total());
            most = std::max(most, log->total());
            EXPECT_EQ(log->entries().front().seq, log->nextSeq() - 1) << "the newest entry stays";
        }
        EXPECT_LE(most - fewest, 2);
        EXPECT_GT(fewest, RouteLog::maxEntries / 4);
    }
    EXPECT_EQ(RouteLogBudget::shared().held(), before) << "a log that goes gives its share back";
}

TEST_F(RouteLogBudgetTest, RoutersWithEverydayNamesEachKeepTheirNewestTwoThousand)
{
    // As many routers as the budget holds full logs of.
    RouteLog probe;
    fill(probe, 0, false);
    const qint64 routers = RouteLogBudget::heldBytes / probe.heldBytes() - 1;
    std::cout << "[route log] everyday names: " << routers << " full logs of "
              << double(probe.heldBytes()) / (1024 * 1024) << " MB\n";
    probe.clear();
    std::vector<std::unique_ptr<RouteLog>> logs;
    for (qint64 router = 0; router < routers; ++router) {
        logs.push_back(std::make_unique<RouteLog>());
        fill(*logs.back(), 0, false);
        fill(*logs.back(), RouteLog::maxEntries, false);
    }
    for (const auto &log : logs) {
        EXPECT_EQ(log->total(), RouteLog::maxEntries);
        EXPECT_EQ(log->dropped(), RouteLog::maxEntries);
    }
}
