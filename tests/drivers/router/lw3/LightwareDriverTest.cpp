#include "LW3Fixture.h"

#include "core/Clock.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/lw3/LightwareDriver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace DriverEvent;

// The driver against the router fixture, on fake time.
struct LightwareDriverTest : DriverAgainstFixtureTest<LightwareDriver, LW3Fixture> {
    LightwareDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Stage MX"), RouterVendor::lightware)
    { }

    void SetUp() override { Clock::install(&clock); }

    void connect()
    {
        make(QStringLiteral("127.0.0.1"), device.port());
        TestSupport::run(driver->connect());
        ASSERT_TRUE(runUntil([&] { return !TestSupport::eventsOf<Connected>(*spy).empty(); }));
    }

    // The signed commands the router received, signatures included.
    QStringList signedLines() const
    {
        QStringList found;
        for (const QString &line : device.lines) {
            if (line.size() > 5 && line.at(4) == u'#')
                found << line;
        }
        return found;
    }
};

TEST_F(LightwareDriverTest, TakesAsOneMultiSwitchOrOneSwitchEach)
{
    connect();
    const struct {
        QList<Route> routes;
        QStringList sent;
    } cases[] = {
        {{}, {}},
        {{{0, 1, 0}}, {"0001#CALL /MEDIA/XP/VIDEO:switch(I1:O2)"}},
        {{{0, 1, 2}, {0, 3, 0}, {0, 0, 1}}, {"0002#CALL /MEDIA/XP/VIDEO:switchMulti(I2;I3;;I1)"}},
        {{{0, 2, 1}, {0, 3, 7}},
         {"0003#CALL /MEDIA/XP/VIDEO:switch(I2:O3)", "0004#CALL /MEDIA/XP/VIDEO:switch(I8:O4)"}},
    };
    for (const auto &c : cases) {
        const qsizetype before = signedLines().size();
        ASSERT_TRUE(TestSupport::run(driver->takeAll(c.routes)));
        ASSERT_TRUE(runUntil([&] { return signedLines().size() == before + c.sent.size(); }));
        EXPECT_EQ(signedLines().mid(before), c.sent);
    }
}

TEST_F(LightwareDriverTest, RenameKeepsTheConnectorTypeAndARefusalPutsTheOldNameBack)
{
    connect();
    ASSERT_TRUE(TestSupport::run(driver->setLabel(QStringLiteral("Cam;1\tA#"), 1, PortKind::source)));
    ASSERT_TRUE(TestSupport::run(driver->setLabel(QStringLiteral("Desk\r\n2"), 2, PortKind::source)));
    ASSERT_TRUE(runUntil([&] { return TestSupport::eventsOf<LabelChanged>(*spy).size() == 2; }));
    EXPECT_EQ(signedLines(),
              (QStringList{"0001#SET /MEDIA/NAMES/VIDEO.I2=HDMI;Cam,1 A\\#",
                           "0002#SET /MEDIA/NAMES/VIDEO.I3=Desk  2"}));
    EXPECT_EQ(TestSupport::eventsOf<LabelChanged>(*spy).front(),
              (LabelChanged{PortKind::source, 1, QStringLiteral("Cam,1 A#")}));

    device.refusesRenames = true;
    const qsizetype before = spy->size();
    ASSERT_TRUE(TestSupport::run(driver->setLabel(QStringLiteral("New"), 0, PortKind::destination)));
    ASSERT_TRUE(runUntil([&] { return spy->size() >= before + 2; }));
    EXPECT_EQ((*spy)[before].at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(CommandRefused{QStringLiteral("Rename Mon A: Read-only (E004)")}));
    EXPECT_EQ((*spy)[before + 1].at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(LabelChanged{PortKind::destination, 0, QStringLiteral("Mon A")}));
}

TEST_F(LightwareDriverTest, LocksAreSignedAndAnAlreadyLockedOutputExplained)
{
    connect();
    ASSERT_TRUE(TestSupport::run(driver->setLock(0, 0, true)));
    ASSERT_TRUE(runUntil([&] { return !TestSupport::eventsOf<LockChanged>(*spy).empty(); }));
    EXPECT_EQ(TestSupport::eventsOf<LockChanged>(*spy).front(), (LockChanged{0, true, false}));
    ASSERT_TRUE(TestSupport::run(driver->setLock(1, 0, true)));
    ASSERT_TRUE(runUntil([&] { return !TestSupport::eventsOf<CommandRefused>(*spy).empty(); }));
    EXPECT_EQ(
        TestSupport::eventsOf<CommandRefused>(*spy).front().text,
        QStringLiteral(
            "Lock Mon B: Already done (E002) — the router answers this when the output is already locked."));
    EXPECT_EQ(signedLines(),
              (QStringList{"0001#CALL /MEDIA/XP/VIDEO:lockDestination(O1)",
                           "0002#CALL /MEDIA/XP/VIDEO:lockDestination(O2)"}));
    const auto unsupported = TestSupport::run(driver->setConfiguration({}));
    ASSERT_FALSE(unsupported);
    EXPECT_EQ(unsupported.error().text(), QStringLiteral("Device settings isn't supported by this device."));
}

TEST_F(LightwareDriverTest, NothingIsSentBeforeTheConnectionIsReady)
{
    make(QStringLiteral("127.0.0.1"), 70000);
    EXPECT_EQ(TestSupport::run(driver->takeAll({Route{0, 0, 0}})).error(), DriverError::notConnected());
    TestSupport::run(driver->connect());
    EXPECT_EQ(TestSupport::run(driver->setLock(0, 0, true)).error(), DriverError::notConnected());
    ASSERT_TRUE(spy->wait(1000));
    EXPECT_EQ(spy->front().at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(Status{QStringLiteral("Connecting to 127.0.0.1:70000…")}));

    make(QString(), 6107);
    TestSupport::run(driver->connect());
    ASSERT_TRUE(spy->wait(1000));
    EXPECT_EQ(spy->size(), 1);
    EXPECT_EQ(
        spy->front().at(0).value<RouterDriverEvent>(),
        RouterDriverEvent(Error{QStringLiteral("No address for this device. Edit it and set a host.")}));
}

TEST_F(LightwareDriverTest, RouterClosingEndsTheSession)
{
    connect();
    device.peer()->disconnectFromHost();
    ASSERT_TRUE(runUntil([&] { return TestSupport::eventsOf<Disconnected>(*spy).size() == 2; }));
    EXPECT_EQ(TestSupport::eventsOf<Disconnected>(*spy),
              (std::vector<Disconnected>{Disconnected{QStringLiteral("The device closed the connection.")},
                                         Disconnected{}}));
}

} // namespace
