// Devices reporting as many settings as they may, each as long as allowed, with new keys in every
// block, while the views that read every setting are shown: the sidebar's row and the device's
// panel always, and for a deck its settings and connections sheets opened over it. Once the
// device holds its most settings (the controller's bound, or a deck's reader's), the views hold
// and stall within their share while the device goes on, every block replacing the oldest
// settings with new ones.
#include "HostileAppRig.h"

#include "control/ReportBounds.h"
#include "drivers/deck/HyperDeckParser.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "hostile/HostileGate.h"
#include "support/HyperDeckFixture.h"
#include "ui/deck/HyperDeckView.h"

#include <QDialog>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace {

const BudgetTable::Entry &views = BudgetTable::settingsViews;

// A settings block of a Videohub or a MultiView: as many new settings as a block takes, together
// as long as a block may be.
QByteArray configuration(qint64 block)
{
    const qsizetype each = VideohubParser::configurationCharsLimit / VideohubParser::configurationKeysLimit;
    QByteArray text = "CONFIGURATION:\n";
    for (qsizetype line = 0; line < VideohubParser::configurationKeysLimit; ++line) {
        const QByteArray key =
            "Setting " + QByteArray::number(block * VideohubParser::configurationKeysLimit + line);
        text += key + ": " + QByteArray(each - key.size() - 2, 'v') + '\n';
    }
    return text + '\n';
}

// A deck's transport block: as many new fields as its reader keeps, each as long as allowed.
QByteArray deckFields(qint64 block)
{
    QByteArray text = "508 transport info:\n";
    for (qsizetype field = 0; field < HyperDeckParser::fieldLimit; ++field)
        text += "s" + QByteArray::number(block * HyperDeckParser::fieldLimit + field) + ": " +
            QByteArray(HyperDeckParser::fieldValueLimit, 'v') + '\n';
    return text + '\n';
}

struct Case {
    const char *what;
    RouterVendor vendor;
    const char *panel;
    HostilePeer::Flood flood;
    // The settings the device holds at its most.
    qsizetype most;
    void (HyperDeckView::*sheet)() = nullptr;
    // The sheet's list of everything the deck reported unfolded, every setting a row.
    bool everything = false;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.what;
}

const Case cases[] = {
    {"Videohub, router panel", RouterVendor::blackmagicVideohub, "RoutingArea", configuration,
     ReportBounds::videohubSettings.keys},
    {"MultiView panel", RouterVendor::blackmagicMultiView, "MultiViewView", configuration,
     ReportBounds::videohubSettings.keys},
    {"deck panel and its settings sheet", RouterVendor::blackmagicHyperDeck, "HyperDeckView", deckFields,
     HyperDeckParser::fieldLimit, &HyperDeckView::openSettings},
    {"deck panel and its connections sheet", RouterVendor::blackmagicHyperDeck, "HyperDeckView", deckFields,
     HyperDeckParser::fieldLimit, &HyperDeckView::openConnections},
    {"deck panel and everything it reported", RouterVendor::blackmagicHyperDeck, "HyperDeckView", deckFields,
     HyperDeckParser::fieldLimit, &HyperDeckView::openConnections, true},
};

class HostileSettings : public HostileApp, public ::testing::WithParamInterface<Case> { };

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.what;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

TEST_P(HostileSettings, ViewsOfTheMostSettingsHoldAndStallWithinTheirShare)
{
    const Case &c = GetParam();
    std::unique_ptr<QObject> fixture;
    quint16 devicePort = 0;
    if (c.vendor == RouterVendor::blackmagicHyperDeck) {
        auto deck = std::make_unique<HyperDeckFixture>();
        devicePort = deck->port();
        fixture = std::move(deck);
    } else {
        auto hub = std::make_unique<VideohubFixture>();
        devicePort = hub->port();
        fixture = std::move(hub);
    }
    HostileGate gate(devicePort);
    const RouterConnection device =
        RouterTestSupport::loopbackRecord(QStringLiteral("Hostile device"), c.vendor, gate.port());
    launchWith({device});
    RouterController *controller = store().controller(device);
    ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }, 20000)) << "the device did not connect";
    const qsizetype before = controller->deviceConfig().raw.size();
    // Twice as many blocks as fill the device's settings: the second half each replace the oldest.
    const qint64 perBlock = c.flood(0).count('\n') - 2;
    const qint64 blocks = 2 * c.most / perBlock;
    gate.flood(c.flood, blocks * c.flood(0).size(), HostileApp::trickleBytes);
    ASSERT_TRUE(runUntil([&] { return controller->deviceConfig().raw.size() >= before + c.most - perBlock; },
                         600'000))
        << "the device never held its most settings: " << controller->deviceConfig().raw.size();
    // The panel is chosen, and the sheet opened, once the device holds its most: what they make of
    // every setting is counted whole.
    HeapRise heap;
    StallMeter stalls;
    click(device.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    EXPECT_STREQ(panel()->panel()->metaObject()->className(), c.panel);
    if (c.sheet) {
        auto *deck = qobject_cast<HyperDeckView *>(panel()->panel());
        ASSERT_NE(deck, nullptr);
        (deck->*c.sheet)();
        ASSERT_TRUE(runUntil([&] { return window->findChild<QDialog *>() != nullptr; })) << "no sheet opened";
    }
    if (c.everything) {
        QPointer<QToolButton> fold;
        ASSERT_TRUE(runUntil([&] {
            for (QToolButton *button : window->findChildren<QToolButton *>())
                if (button->text().startsWith(u"Everything this deck reported"))
                    fold = button;
            return fold != nullptr;
        })) << "no list of everything the deck reported";
        fold->click();
    }
    EXPECT_TRUE(runUntil([&] { return gate.sentAll(); }, 600'000)) << "the application stopped reading";
    runUntil([] { return false; }, 1000);
    const Measure measured{heap.rise(), stalls.longestMs()};
    report(c.what, measured, views.heldMB, views.stallMs);
    EXPECT_TRUE(controller->isConnected()) << "the session was dropped";
    EXPECT_LE(controller->deviceConfig().raw.size(), ReportBounds::settingsFor(device).keys);
    EXPECT_LE(measured.heldBytes, views.heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, views.stallMs));
}

INSTANTIATE_TEST_SUITE_P(EverySettingsView, HostileSettings, ::testing::ValuesIn(cases), caseName);

// Many devices in the sidebar, routers and decks in turn, each flooding new settings until it
// holds its most and then on, a block each at a time: every block marks the device's row and the
// header for a repaint, and the sidebar holds and stalls within the views' share with a router's
// panel shown beside it.
TEST_F(HostileApp, TheSidebarOfManyDevicesAtTheirMostSettingsHoldsAndStallsWithinTheViewsShare)
{
    constexpr int each = 8;
    struct Device {
        std::unique_ptr<QObject> fixture;
        std::unique_ptr<HostileGate> gate;
        RouterConnection record;
        HostilePeer::Flood flood;
        qsizetype most = 0;
        qint64 blockBytes = 0; // every block is as long as the first
        qint64 fillingBlocks = 0; // the blocks that fill the device's settings
    };
    std::vector<Device> devices;
    QList<RouterConnection> records;
    for (int i = 0; i < 2 * each; ++i) {
        Device device;
        const bool deck = i % 2 == 1;
        quint16 port = 0;
        if (deck) {
            auto fixture = std::make_unique<HyperDeckFixture>();
            port = fixture->port();
            device.fixture = std::move(fixture);
        } else {
            auto fixture = std::make_unique<VideohubFixture>();
            port = fixture->port();
            device.fixture = std::move(fixture);
        }
        device.gate = std::make_unique<HostileGate>(port);
        device.record = RouterTestSupport::loopbackRecord(
            QStringLiteral("Device %1").arg(i),
            deck ? RouterVendor::blackmagicHyperDeck : RouterVendor::blackmagicVideohub, device.gate->port());
        device.flood = deck ? deckFields : configuration;
        device.most = deck ? HyperDeckParser::fieldLimit : ReportBounds::videohubSettings.keys;
        const QByteArray first = device.flood(0);
        device.blockBytes = first.size();
        device.fillingBlocks = device.most / (first.count('\n') - 2);
        records << device.record;
        devices.push_back(std::move(device));
    }
    launchWith(records);
    const auto controllerOf = [&](const Device &device) { return store().controller(device.record); };
    ASSERT_TRUE(runUntil(
        [&] {
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const Device &device) { return controllerOf(device)->isConnected(); });
        },
        30000))
        << "not every device connected";
    click(devices.front().record.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    // Each device sent the blocks that fill its settings, then, measured, six rounds of one new
    // block each, every block replacing the device's oldest settings.
    const auto sendUpTo = [&](qint64 rounds, qint64 trickle) {
        for (Device &device : devices)
            device.gate->flood(device.flood, (device.fillingBlocks + rounds) * device.blockBytes, trickle);
        return runUntil(
            [&] {
                return std::all_of(devices.cbegin(), devices.cend(),
                                   [](const Device &device) { return device.gate->sentAll(); });
            },
            600'000);
    };
    ASSERT_TRUE(sendUpTo(0, 0)) << "the application stopped reading";
    ASSERT_TRUE(runUntil(
        [&] {
            return std::all_of(devices.cbegin(), devices.cend(), [&](const Device &device) {
                return controllerOf(device)->deviceConfig().raw.size() >= device.most;
            });
        },
        600'000))
        << "not every device held its most settings";
    HeapRise heap;
    StallMeter stalls;
    constexpr int rounds = 6;
    for (int round = 1; round <= rounds; ++round)
        ASSERT_TRUE(sendUpTo(round, round == rounds ? HostileApp::trickleBytes : 0))
            << "the application stopped reading";
    runUntil([] { return false; }, 1000);
    const Measure measured{heap.rise(), stalls.longestMs()};
    report("the sidebar of 16 devices at their most settings", measured, views.heldMB, views.stallMs);
    for (const Device &device : devices) {
        EXPECT_TRUE(controllerOf(device)->isConnected()) << "a session was dropped";
        EXPECT_LE(controllerOf(device)->deviceConfig().raw.size(),
                  ReportBounds::settingsFor(device.record).keys);
    }
    EXPECT_LE(measured.heldBytes, views.heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, views.stallMs));
}
