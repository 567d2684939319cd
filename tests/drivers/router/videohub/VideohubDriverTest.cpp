#include "VideohubFixture.h"

#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/videohub/VideohubDriver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct VideohubDriverTest : DriverAgainstFixtureTest<VideohubDriver, VideohubFixture> {
    VideohubDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub)
    { }

    std::unique_ptr<QSignalSpy> blocks;

    void make(RouterConnection record)
    {
        DriverAgainstFixtureTest::make(record);
        blocks = std::make_unique<QSignalSpy>(&device, &VideohubFixture::blockReceived);
    }

    QList<RouterDriverEvent> events() const
    {
        QList<RouterDriverEvent> list;
        for (const QList<QVariant> &arguments : *spy)
            list << arguments.at(0).value<RouterDriverEvent>();
        return list;
    }

    // Connects and waits for the whole state.
    RouterState connect()
    {
        make(record());
        TestSupport::run(driver->connect());
        const std::optional<DriverEvent::Connected> connected = next<DriverEvent::Connected>();
        return connected ? connected->state : RouterState{};
    }

    // The device's blocks in the order it read them, each given once.
    QByteArray nextBlock()
    {
        if (!TestSupport::waitFor(*blocks, taken + 1))
            return {};
        return device.blocks.at(taken++);
    }
    int taken = 0;
};

} // namespace

TEST_F(VideohubDriverTest, ConnectsAndReportsTheDumpSplitAcrossReadsWithCrLf)
{
    device.splitsDump = true;
    device.lineEndsCRLF = true;
    const RouterState state = connect();
    const QList<RouterDriverEvent> progress = events().mid(0, 4);
    EXPECT_EQ(progress.at(0),
              RouterDriverEvent(DriverEvent::Status{QStringLiteral("Connecting to 127.0.0.1:") +
                                                    QString::number(device.port()) + QStringLiteral("…")}));
    EXPECT_EQ(progress.at(1), RouterDriverEvent(DriverEvent::Status{VideohubDriver::readingStatus}));
    EXPECT_EQ(progress.at(2),
              RouterDriverEvent(DriverEvent::ConfigurationChanged{
                  {{QStringLiteral("device.unique id"), QStringLiteral("7C2E0D0A1B2C")},
                   {QStringLiteral("device.name"), QStringLiteral("Studio Hub")}}}));
    EXPECT_EQ(state.deviceName, QStringLiteral("Studio Hub"));
    EXPECT_EQ(state.model, QStringLiteral("Smart Videohub 12x12"));
    EXPECT_EQ(state.sources.at(1).label, QStringLiteral("Cam 2"));
    EXPECT_EQ(state.source(3, 0), 3);
    EXPECT_TRUE(state.isLockedByOther(1));
    EXPECT_TRUE(driver->attributesLocks());
}

TEST_F(VideohubDriverTest, ADumpWithoutEndPreludeCompletesAfterItsLastBlock)
{
    device.sendsEndPrelude = false;
    EXPECT_EQ(connect().source(2, 0), 2);
}

TEST_F(VideohubDriverTest, TakeIsEchoedByTheDevice)
{
    connect();
    const qsizetype before = spy->size();
    ASSERT_TRUE(TestSupport::run(driver->takeAll({Route{0, 3, 1}, Route{0, 2, 0}})));
    EXPECT_EQ(nextBlock(), "VIDEO OUTPUT ROUTING:\n3 1\n2 0");
    EXPECT_EQ(next<DriverEvent::RouteChanged>(before), (DriverEvent::RouteChanged{0, 3, 1}));
    ASSERT_TRUE(TestSupport::run(driver->take(2, 1, 0)));
    EXPECT_EQ(nextBlock(), "VIDEO OUTPUT ROUTING:\n1 2");
}

TEST_F(VideohubDriverTest, RefusedTakeIsReportedAndTheRoutingReadAgain)
{
    connect();
    device.refuses = true;
    const qsizetype before = spy->size();
    ASSERT_TRUE(TestSupport::run(driver->takeAll({Route{0, 0, 3}})));
    EXPECT_EQ(next<DriverEvent::CommandRefused>(before),
              DriverEvent::CommandRefused{QStringLiteral("The device refused the last command.")});
    EXPECT_EQ(nextBlock(), "VIDEO OUTPUT ROUTING:\n0 3");
    EXPECT_EQ(nextBlock(), "VIDEO OUTPUT ROUTING:");
    EXPECT_EQ(nextBlock(), "VIDEO OUTPUT LOCKS:");
    // The device's answer restates what it really routes.
    EXPECT_EQ(next<DriverEvent::RouteChanged>(before), (DriverEvent::RouteChanged{0, 0, 0}));
}

TEST_F(VideohubDriverTest, LockLettersFollowWhoHoldsTheLock)
{
    device.sendsLocks = false;
    connect();
    const auto early = TestSupport::run(driver->setLock(0, 0, true));
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().text(), QStringLiteral("Locking isn't supported by this device."));

    device.write(device.locksTable());
    const qsizetype before = spy->size();
    ASSERT_TRUE(next<DriverEvent::LockChanged>(before));
    struct Case {
        int output;
        bool locked;
        QByteArray sent;
        DriverEvent::LockChanged echo;
    };
    const QList<Case> cases = {
        {2, true, "VIDEO OUTPUT LOCKS:\n2 O", {2, true, false}},
        {1, false, "VIDEO OUTPUT LOCKS:\n1 F", {1, false, false}}, // another client's lock: forced
        {2, false, "VIDEO OUTPUT LOCKS:\n2 U", {2, false, false}},
        {9, false, "VIDEO OUTPUT LOCKS:\n9 U", {9, false, false}}, // never reported
    };
    for (const Case &c : cases) {
        const qsizetype from = spy->size();
        ASSERT_TRUE(TestSupport::run(driver->setLock(c.output, 0, c.locked)));
        EXPECT_EQ(nextBlock(), c.sent);
        EXPECT_EQ(next<DriverEvent::LockChanged>(from), c.echo);
    }
}

TEST_F(VideohubDriverTest, LabelsAndSettingsTravelAsOneBlock)
{
    connect();
    ASSERT_TRUE(TestSupport::run(driver->setLabels({}, PortKind::source)));
    ASSERT_TRUE(TestSupport::run(driver->setConfiguration({})));
    ASSERT_TRUE(TestSupport::run(
        driver->setLabels({PortLabel{0, QStringLiteral("Desk\n1")}, PortLabel{3, QStringLiteral("Jib")}},
                          PortKind::destination)));
    EXPECT_EQ(nextBlock(), "OUTPUT LABELS:\n0 Desk 1\n3 Jib");
    ASSERT_TRUE(
        TestSupport::run(driver->setConfiguration({{QStringLiteral("Solo enabled"), QStringLiteral("true")},
                                                   {QStringLiteral("Layout"), QStringLiteral("4x4")}})));
    EXPECT_EQ(nextBlock(), "CONFIGURATION:\nLayout: 4x4\nSolo enabled: true");
    const auto refused =
        TestSupport::run(driver->setConfiguration({{QStringLiteral("a:b"), QStringLiteral("1")}}));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<DriverError::ProtocolError>(refused.error().reason));
}

TEST_F(VideohubDriverTest, DeviceClosingEndsTheSession)
{
    connect();
    const qsizetype before = spy->size();
    device.peer()->disconnectFromHost();
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
    const auto late = TestSupport::run(driver->takeAll({Route{0, 0, 1}}));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), DriverError::notConnected());
}

TEST_F(VideohubDriverTest, KeepAlivePingsASilentDeviceAndGivesItUp)
{
    Clock::install(&clock);
    connect();
    device.answers = false;
    clock.advance(10000); // exactly 10 s of silence: no ping yet
    clock.advance(10000);
    EXPECT_EQ(nextBlock(), "PING:");
    EXPECT_EQ(device.blocks.size(), 1);
    // Any block is a sign of life: the silence starts again at 20 s.
    qsizetype before = spy->size();
    device.write("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    ASSERT_TRUE(next<DriverEvent::RouteChanged>(before));
    before = spy->size();
    clock.advance(30000); // 10 s of silence at 30 s, pings at 40 s and 50 s
    EXPECT_EQ(nextBlock(), "PING:");
    ASSERT_TRUE(TestSupport::waitFor(*blocks, 3));
    EXPECT_EQ(spy->size(), before);
    clock.advance(10000); // 40 s of silence at 60 s
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{VideohubDriver::stoppedRespondingText});
    // The cancelled connection adds its own ending without a reason, and nothing else.
    EXPECT_EQ(next<DriverEvent::Disconnected>(before + 1), DriverEvent::Disconnected{});
    EXPECT_EQ(spy->size(), before + 2);
}

TEST_F(VideohubDriverTest, DisconnectEndsTheEventStream)
{
    connect();
    const qsizetype before = spy->size();
    TestSupport::run(driver->disconnect());
    device.write("VIDEO OUTPUT ROUTING:\n0 2\n\n");
    QSignalSpy closed(device.peer(), &QTcpSocket::disconnected);
    ASSERT_TRUE(TestSupport::waitFor(closed));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->size(), before);
}

TEST_F(VideohubDriverTest, RecordsWithoutAHostUseBonjourOrSayWhatIsMissing)
{
    RouterConnection bonjour = record();
    bonjour.host.clear();
    bonjour.bonjourName = QStringLiteral("Studio Hub");
    make(bonjour);
    TestSupport::run(driver->connect());
    EXPECT_EQ(next<DriverEvent::Error>(), DriverEvent::Error{VideohubDriver::noAddressText}); // no type

    bonjour.bonjourType = QStringLiteral("_videohub._tcp");
    make(bonjour);
    TestSupport::run(driver->connect());
    EXPECT_EQ(
        next<DriverEvent::Error>(),
        DriverEvent::Error{QStringLiteral(
            "Studio Hub could not be reached — Bonjour services can't be looked up on this computer.")});
    EXPECT_EQ(
        events().first(),
        RouterDriverEvent(DriverEvent::Status{QStringLiteral("Connecting to Studio Hub via Bonjour…")}));
}

TEST_F(VideohubDriverTest, FactoryMakesItForVideohubsAndMultiViews)
{
    DriverRegistry::registerAll();
    for (const RouterVendor vendor : {RouterVendor::blackmagicVideohub, RouterVendor::blackmagicMultiView}) {
        RouterConnection multiView = record();
        multiView.vendor = vendor;
        EXPECT_TRUE(dynamic_cast<VideohubDriver *>(DriverFactory::makeDriver(multiView).get()));
    }
}
