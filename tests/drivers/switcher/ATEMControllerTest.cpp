#include "ATEMSwitcherFixture.h"

#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/switcher/ATEMDemoDriver.h"
#include "drivers/switcher/ATEMDriver.h"

namespace {

using Fixture = ATEMSwitcherFixture;

// The whole road on fake time: a controller drives the switcher driver against the fixture.
struct ATEMControllerTest
    : ControllerAgainstFixtureTest<ATEMDriver, ATEMSwitcherFixture, DriverFactory::DriverType::atem> {
    void SetUp() override
    {
        Clock::install(&clock);
        device.dump = Fixture::standardDump();
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Studio"),
                                                         RouterVendor::blackmagicATEM, device.port()));
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }, 2000, 20));
    }

    QList<Fixture::Datagram> received(const char *command) const
    {
        return device.receivedWith(QString::fromLatin1(command));
    }
};

} // namespace

TEST_F(ATEMControllerTest, TakeGoesOutAsAProgramChangeAndTheEchoConfirmsIt)
{
    EXPECT_EQ(controller->state().model, QStringLiteral("ATEM 2 M/E Constellation HD"));
    EXPECT_EQ(shown(0), 1);
    controller->take(3, 0);
    EXPECT_EQ(shown(0), 3);
    ASSERT_TRUE(runUntil(
        [&] { return device.program[0] == 3 && controller->inFlightDestinations().isEmpty(); }, 1000, 20));
    const Fixture::Datagram take = received("CPgI").at(0);
    EXPECT_EQ(take.blocks[0].body.toHex(), QByteArray("00000003"));
    EXPECT_EQ(take.session, device.sessionId);
    EXPECT_EQ(controller->lastError(), std::nullopt);

    controller->take(1000, 3);
    ASSERT_TRUE(runUntil([&] { return device.aux[1] == 1000 && shown(3) == 1000; }, 1000, 20));
}

TEST_F(ATEMControllerTest, SelectedMixEffectBlockSteersLaterCommands)
{
    controller->sendDeviceCommand(QStringLiteral("command"), QStringLiteral("me:1"));
    controller->sendDeviceCommand(QStringLiteral("command"), QStringLiteral("cut"));
    controller->take(2, 1);
    ASSERT_TRUE(
        runUntil([&] { return !received("DCut").isEmpty() && !received("CPvI").isEmpty(); }, 1000, 20));
    EXPECT_EQ(received("DCut")[0].blocks[0].body.toHex(), QByteArray("01000000"));
    EXPECT_EQ(received("CPvI")[0].blocks[0].body.toHex(), QByteArray("01000002"));
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("me.selected")), QStringLiteral("1"));
}

// What a switcher reports of parts it does not have reaches neither the panel's settings nor the
// routing, and the row says the device reported them.
TEST_F(ATEMControllerTest, ReportsOfPartsTheSwitcherDoesNotHaveAreCountedOnTheRow)
{
    const QMap<QString, QString> before = controller->deviceConfig().raw;
    const QByteArray keyer = ATEMPacket::command("KeOn", QByteArray::fromHex("05000100"));
    const QByteArray aux = Fixture::bus("AuxS", 2, 1);
    device.sendReliable(keyer + aux + Fixture::bus("PrgI", 2, 3));
    device.sendReliable(ATEMPacket::command("DskS", QByteArray::fromHex("02010000")));
    ASSERT_TRUE(
        runUntil([&] { return controller->reportBounds().cutCount(ReportBounds::Kind::unknownParts) == 4; },
                 1000, 20));
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("This device reported the state of parts it does not have, which was ignored."));
    EXPECT_EQ(controller->deviceConfig().raw, before);
    EXPECT_EQ(shown(0), 1);
    EXPECT_EQ(shown(4), std::nullopt);
}

TEST(ATEMRegistryTest, SwitcherRecordsGetTheSwitcherDriversFromTheFactory)
{
    DriverRegistry::registerAll();
    RouterConnection record;
    record.vendor = RouterVendor::blackmagicATEM;
    EXPECT_TRUE(dynamic_cast<ATEMDriver *>(DriverFactory::makeDriver(record).get()));
    record.vendor = RouterVendor::atemSuperSource;
    EXPECT_TRUE(dynamic_cast<ATEMDriver *>(DriverFactory::makeDriver(record).get()));
    record.vendor = RouterVendor::simulator;
    record.simulates = RouterVendor::blackmagicATEM;
    EXPECT_TRUE(dynamic_cast<ATEMDemoDriver *>(DriverFactory::makeDriver(record).get()));
}

// A switcher that was live and went silent is lost, and stays so while it is dialled again: the
// dial that hears nothing says it stopped responding, not that its address wants checking. A
// first dial that hears nothing still says so.
TEST_F(ATEMControllerTest, ASilentSwitcherDialledAgainAfterItsLossIsStillLostNotMisaddressed)
{
    device.silent = true;
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 12000, 100));
    EXPECT_EQ(controller->lostBecause(), ATEMDriver::stoppedRespondingText);
    controller->redialIfDue(Clock::now());
    ASSERT_TRUE(runUntil([&] { return controller->status().is<ConnectionStatus::Failed>(); }, 12000, 100));
    const auto &failed = std::get<ConnectionStatus::Failed>(controller->status().value);
    EXPECT_EQ(failed.message, ATEMDriver::stoppedRespondingText);

    // The operator's disconnect forgets the loss: the next dial is a first one.
    controller->disconnect();
    controller->connect();
    ASSERT_TRUE(runUntil([&] { return controller->status().is<ConnectionStatus::Failed>(); }, 12000, 100));
    EXPECT_EQ(std::get<ConnectionStatus::Failed>(controller->status().value).message,
              ATEMDriver::noAnswerText);
}
