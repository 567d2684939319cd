#include "VideohubFixture.h"

#include "control/RouterController.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/videohub/VideohubDriver.h"
#include "drivers/router/videohub/VideohubParser.h"

#include <gtest/gtest.h>

namespace {

enum class Flood { settings, labels, routes };

struct FloodCase {
    const char *model;
    DeviceKind kind;
    Flood flood;
};

// A hostile unit on loopback: after an ordinary dump it floods the controller with what it may
// send within the protocol's own limits, new keys or ports on every line, and never stops of
// its own accord; the controller must hold no more than its bounds and say what it cut.
struct VideohubFloodTest
    : ControllerAgainstFixtureTest<VideohubDriver, VideohubFixture, DriverFactory::DriverType::videohub>,
      ::testing::WithParamInterface<FloodCase> {
    void SetUp() override
    {
        Clock::install(&clock);
        device.model = GetParam().model;
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Hub"),
                                                         RouterVendor::blackmagicVideohub, device.port()));
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }));
        ASSERT_EQ(controller->deviceKind(), GetParam().kind);
    }

    // Blocks of more settings than one block may hold, each key new, until far past the bound.
    void floodSettings()
    {
        const qsizetype perBlock = VideohubParser::configurationKeysLimit + 16;
        const qsizetype blocks =
            2 * ReportBounds::videohubSettings.keys / VideohubParser::configurationKeysLimit;
        for (qsizetype block = 0; block < blocks; ++block) {
            QByteArray text = "CONFIGURATION:\n";
            for (qsizetype line = 0; line < perBlock; ++line)
                text += "Flood " + QByteArray::number(block * perBlock + line) + ": " + QByteArray(200, 'v') +
                    '\n';
            device.write(text + '\n');
            // Block by block, so that a slow loopback never ends the wait before the flood does.
            const QString first = QStringLiteral("Flood %1").arg(block * perBlock);
            ASSERT_TRUE(runUntil([&] { return controller->reportedSetting(first).has_value(); }));
        }
        device.write("CONFIGURATION:\nLast: yes\n\n");
    }

    // Every index the protocol allows, on a unit of four outputs.
    void floodPorts(const QByteArray &header, const QByteArray &text)
    {
        QByteArray block = header + '\n';
        for (int index = device.outputs; index < VideohubProtocol::portLimit; ++index)
            block += QByteArray::number(index) + ' ' + text + '\n';
        device.write(block + "\n");
    }
};

} // namespace

TEST_P(VideohubFloodTest, HoldsWithinTheControllersBoundsAndSaysWhatItCut)
{
    ReportBounds::Kind cut = ReportBounds::Kind::settings;
    switch (GetParam().flood) {
    case Flood::settings:
        ASSERT_NO_FATAL_FAILURE(floodSettings());
        ASSERT_TRUE(
            runUntil([&] { return controller->deviceConfig().raw.contains(QStringLiteral("Last")); }));
        EXPECT_LE(controller->deviceConfig().raw.size(), ReportBounds::videohubSettings.keys);
        EXPECT_FALSE(controller->reportedSetting(QStringLiteral("Flood 0")));
        EXPECT_TRUE(controller->statusMessage().contains(QStringLiteral("settings block larger than")));
        break;
    case Flood::labels:
        floodPorts("OUTPUT LABELS:", QByteArray(200, 'n'));
        cut = ReportBounds::Kind::unknownPorts;
        break;
    case Flood::routes:
        floodPorts("VIDEO OUTPUT ROUTING:", "1");
        cut = ReportBounds::Kind::crosspoints;
        break;
    }
    ASSERT_TRUE(runUntil([&] { return controller->reportBounds().cutCount(cut) > 0; }));
    ASSERT_TRUE(runUntil([&] { return !controller->reportRefusal()->isEmpty(); }));
    if (GetParam().flood != Flood::settings) {
        EXPECT_EQ(controller->reportBounds().cutCount(cut), VideohubProtocol::portLimit - device.outputs);
    }
    EXPECT_EQ(controller->state().destinations.size(), device.outputs);
    EXPECT_EQ(controller->state().routing.routes().size(), device.routing.size());
    EXPECT_EQ(controller->lastError(), controller->reportRefusal());
    EXPECT_TRUE(controller->reportRefusal()->startsWith(QStringLiteral("This device reported ")));
}

INSTANTIATE_TEST_SUITE_P(
    DriverKinds, VideohubFloodTest,
    ::testing::Values(FloodCase{"Smart Videohub 12x12", DeviceKind::router, Flood::settings},
                      FloodCase{"Smart Videohub 12x12", DeviceKind::router, Flood::labels},
                      FloodCase{"Smart Videohub 12x12", DeviceKind::router, Flood::routes},
                      FloodCase{"Blackmagic MultiView 16", DeviceKind::multiView, Flood::settings},
                      FloodCase{"Blackmagic MultiView 16", DeviceKind::multiView, Flood::labels},
                      FloodCase{"Blackmagic MultiView 16", DeviceKind::multiView, Flood::routes}));
