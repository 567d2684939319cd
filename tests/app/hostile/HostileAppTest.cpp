// A Videohub over socket lines and a switcher over UDP, each flooding the real application with
// its panel shown.
#include "HostileAppRig.h"

#include "drivers/router/videohub/VideohubFixture.h"
#include "hostile/HostileGate.h"
#include "hostile/HostileSwitcher.h"

#include "control/ReportBounds.h"
#include "core/TextRules.h"
#include "ui/panel/DestinationListView.h"

namespace {

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A name as long as the controller keeps, new in every chunk.
QByteArray longName(qint64 chunk, qint64 item, qsizetype length = 250)
{
    const QByteArray stem = "n" + number(chunk) + "-" + number(item) + "-";
    return stem + QByteArray(length - stem.size(), 'x');
}

// Every label of a side the protocol addresses, new names in every block, then every route,
// then a block of new settings: the routing area draws names and crosspoints of 4,096 a side.
QByteArray videohubFlood(qint64 chunk)
{
    QByteArray text;
    switch (chunk % 4) {
    case 0:
    case 1:
        text = chunk % 4 == 0 ? "INPUT LABELS:\n" : "OUTPUT LABELS:\n";
        for (int port = 0; port < 4096; ++port)
            text += number(port) + ' ' + longName(chunk, port, 230) + '\n';
        break;
    case 2:
        text = "VIDEO OUTPUT ROUTING:\n";
        for (int port = 0; port < 4096; ++port)
            text += number(port) + ' ' + number((port + chunk) % 4096) + '\n';
        break;
    default:
        text = "CONFIGURATION:\n";
        for (qint64 line = 0; line < 256; ++line)
            text += "Flood " + number(chunk * 256 + line) + ": " + QByteArray(200, 'v') + '\n';
    }
    return text + '\n';
}

// Input properties for ids the switcher never had, each with a new name, a datagram's worth each.
QByteArray atemFlood(qint64 chunk)
{
    QByteArray payload;
    for (int input = 0; input < 30; ++input) {
        const qint64 id = chunk * 30 + input;
        payload += ATEMSwitcherFixture::inputProperties(int(id % 65536), QStringLiteral("In %1").arg(id, 16));
    }
    return payload;
}

// Half the labels of one side renamed, as long as a label may be and new in every block (the
// protocol's blocks end within a megabyte): the inputs' halves and the outputs' halves in turn,
// each block relaying every row of its list.
QByteArray labelsRewrite(qint64 chunk)
{
    QByteArray text = chunk % 4 < 2 ? "INPUT LABELS:\n" : "OUTPUT LABELS:\n";
    const qsizetype half = ReportBounds::ports / 2;
    for (qsizetype port = chunk % 2 * half; port < (chunk % 2 + 1) * half; ++port)
        text += number(port) + ' ' + longName(chunk, port, deviceTextLimit) + '\n';
    return text + '\n';
}

} // namespace

TEST_F(HostileApp, VideohubFloodingTheShownRouterPanelStaysWithinItsBudget)
{
    VideohubFixture fixture;
    HostileGate gate(fixture.port());
    const RouterConnection hub = RouterTestSupport::loopbackRecord(
        QStringLiteral("Hostile hub"), RouterVendor::blackmagicVideohub, gate.port());
    showConnected(hub, "RoutingArea");
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood(gate, videohubFlood, 16 * BudgetTable::mb);
    expectWithin("Videohub", hub, measured);
}

TEST_F(HostileApp, SwitcherFloodingTheShownSwitcherPanelStaysWithinItsBudget)
{
    HostileSwitcher switcher;
    const RouterConnection atem = RouterTestSupport::loopbackRecord(
        QStringLiteral("Hostile switcher"), RouterVendor::blackmagicATEM, switcher.port());
    showConnected(atem, "ATEMView");
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood(switcher, atemFlood, 16 * BudgetTable::mb);
    expectWithin("ATEM", atem, measured);
}

// The largest Videohub renaming every port in every block while its two lists are shown: each
// block changes every row's title, and the lists measure only the rows whose title changed, once.
TEST_F(HostileApp, VideohubRenamingEveryPortOfTheShownListsStaysWithinAQuarterSecond)
{
    VideohubFixture fixture;
    fixture.inputs = fixture.outputs = int(ReportBounds::ports);
    HostileGate gate(fixture.port());
    const RouterConnection hub = RouterTestSupport::loopbackRecord(
        QStringLiteral("Renaming hub"), RouterVendor::blackmagicVideohub, gate.port());
    launchWith({hub});
    RouterController *controller = store().controller(hub);
    ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }, 20000)) << "the device did not connect";
    controller->setViewMode(RouteViewMode::list);
    click(hub.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    settle();
    ASSERT_NE(panel()->findChild<DestinationListView *>(), nullptr) << "the lists are shown";
    const Measure measured = flood(gate, labelsRewrite, 16 * BudgetTable::mb);
    ASSERT_EQ(controller->state().sources.size(), ReportBounds::ports);
    for (const QList<Port> *side : {&controller->state().sources, &controller->state().destinations})
        EXPECT_TRUE(std::all_of(side->cbegin(), side->cend(), [](const Port &port) {
            return port.label.size() == deviceTextLimit && port.label.startsWith(u'n');
        })) << "every port was renamed";
    expectWithin("Videohub", hub, measured);
}
