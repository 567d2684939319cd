#pragma once

#include "app/OperatorDayRig.h"
#include "control/ReportBounds.h"
#include "core/TextRules.h"
#include "hostile/BudgetTable.h"
#include "hostile/HostileKinds.h"
#include "hostile/StallMeter.h"
#include "offload/transfer/HeapRise.h"

#include <iostream>
#include <optional>

// The application as its executable builds it (the rig's VantrelApp and main window at the
// default size, every view registered), with the hostile device's panel chosen in the sidebar,
// while the device floods it. The peak heap over what the shown panel held before, and the main
// thread's longest stall, views and painting included, stay within the kind's budget and what its
// panel may hold beside it; the device stays connected throughout.
namespace HostileAppBudget {

// What a device's panel may hold beside what its driver and controller hold: the window's
// backing store at its default size (1180 x 760, 4 bytes a pixel, 3.4 MB), the rows, cells and
// text layouts of one screenful, and the labels a panel keeps for the names it shows (4,096
// names a side of 256 characters, 4 MB).
inline constexpr qint64 panelHeldMB = 16;

} // namespace HostileAppBudget

// Half the labels of one side of the largest Videohub renamed in a block, as long as a label may
// be and new in every block (the protocol's blocks end within a megabyte): the inputs' halves and
// the outputs' halves in turn, each block relaying every row of its list.
inline QByteArray renamingHalfASide(qint64 chunk)
{
    QByteArray text = chunk % 4 < 2 ? "INPUT LABELS:\n" : "OUTPUT LABELS:\n";
    const qsizetype half = ReportBounds::ports / 2;
    for (qsizetype port = chunk % 2 * half; port < (chunk % 2 + 1) * half; ++port)
        text +=
            HostileKinds::number(port) + ' ' + HostileKinds::longName(chunk, port, deviceTextLimit) + '\n';
    return text + '\n';
}

struct Measure {
    qint64 heldBytes = 0;
    qint64 stallMs = 0;
};

inline void report(const char *kind, const Measure &measured, qint64 heldBudgetMB, qint64 stallBudgetMs)
{
    std::cout << "[hostile app] " << kind << ": held " << double(measured.heldBytes) / BudgetTable::mb
              << " MB of " << heldBudgetMB << " MB, longest stall " << measured.stallMs << " ms of "
              << stallBudgetMs << " ms\n";
}

class HostileApp : public OperatorDayRig {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), true);
    }

    // The application launched on the one device, its panel chosen in the sidebar once connected
    // (a router's in `mode`, where given).
    void showConnected(const RouterConnection &device, const char *panelClass,
                       std::optional<RouteViewMode> mode = std::nullopt)
    {
        launchWith({device});
        ASSERT_TRUE(runUntil([&] { return store().controller(device)->isConnected(); }, 20000))
            << "the device did not connect";
        if (mode)
            store().controller(device)->setViewMode(*mode);
        click(device.id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
        EXPECT_STREQ(panel()->panel()->metaObject()->className(), panelClass);
        settle();
    }

    // The kind's budget with its panel's beside it; the device must stay connected throughout.
    void expectWithin(const char *kind, const RouterConnection &device, const Measure &measured)
    {
        const BudgetTable::Entry *entry = BudgetTable::find(kind);
        ASSERT_NE(entry, nullptr);
        expectWithin(*entry, device, measured);
    }

    void expectWithin(const BudgetTable::Entry &entry, const RouterConnection &device,
                      const Measure &measured)
    {
        const char *kind = entry.kind;
        report(kind, measured, entry.heldMB + HostileAppBudget::panelHeldMB, entry.stallMs);
        EXPECT_TRUE(store().controller(device)->isConnected()) << "the session was dropped";
        EXPECT_LE(measured.heldBytes, (entry.heldMB + HostileAppBudget::panelHeldMB) * BudgetTable::mb);
        EXPECT_TRUE(StallMeter::within(measured.stallMs, entry.stallMs));
    }

    static constexpr qint64 trickleBytes = 4096;
};
