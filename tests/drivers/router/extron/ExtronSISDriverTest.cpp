#include "ExtronFixture.h"

#include "core/Clock.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/extron/ExtronSISDriver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace DriverEvent;

// The driver against the matrix fixture, on fake time.
struct ExtronSISDriverTest : DriverAgainstFixtureTest<ExtronSISDriver, ExtronFixture> {
    ExtronSISDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Matrix A"), RouterVendor::extronXTP)
    { }

    void SetUp() override { Clock::install(&clock); }

    void connect()
    {
        make(QStringLiteral("127.0.0.1"), device.port());
        TestSupport::run(driver->connect());
        ASSERT_TRUE(runUntil([&] { return !TestSupport::eventsOf<Connected>(*spy).empty(); }));
    }

    // The tie commands the matrix received.
    QStringList ties() const
    {
        QStringList found;
        for (const QString &command : device.commands) {
            if (command.contains(u'*'))
                found << command;
        }
        return found;
    }
};

TEST_F(ExtronSISDriverTest, TakesBecomeTieCommands)
{
    connect();
    const struct {
        QList<Route> routes;
        QStringList sent;
    } cases[] = {
        {{}, {}},
        {{{0, 5, 2}, {1, 5, 2}}, {"3*6!"}},
        {{{1, 5, 2}}, {"3*6$"}},
        {{{0, 5, 2}, {1, 5, 3}}, {"3*6%", "4*6$"}},
        {{{0, 5, 2}, {1, 5, 2}, {2, 5, 2}}, {"3*6%", "3*6$", "3*6%"}},
        {{{1, 0, 1}, {0, 3, 0}, {0, 0, 1}}, {"2*1!", "1*4%"}},
    };
    for (const auto &c : cases) {
        const qsizetype before = ties().size();
        ASSERT_TRUE(TestSupport::run(driver->takeAll(c.routes)));
        ASSERT_TRUE(runUntil([&] { return ties().size() == before + c.sent.size(); }));
        EXPECT_EQ(ties().mid(before), c.sent);
    }
    ASSERT_TRUE(runUntil([&] { return device.video.value(1) == 2 && device.audio.value(1) == 2; }));
    ASSERT_TRUE(runUntil([&] { return TestSupport::eventsOf<RouteChanged>(*spy).size() >= 2; }));
}

TEST_F(ExtronSISDriverTest, OnlyTiesAreOffered)
{
    make(QStringLiteral("127.0.0.1"), device.port());
    EXPECT_EQ(TestSupport::run(driver->takeAll({})).error(), DriverError::notConnected());
    const struct {
        std::expected<void, DriverError> result;
        const char *text;
    } cases[] = {
        {TestSupport::run(driver->setLock(0, 0, true)), "Locking isn't supported by this device."},
        {TestSupport::run(driver->setLabel(QStringLiteral("A"), 0, PortKind::source)),
         "Renaming isn't supported by this device."},
        {TestSupport::run(driver->setLabels({PortLabel{0, QStringLiteral("A")}}, PortKind::source)),
         "Renaming isn't supported by this device."},
        {TestSupport::run(driver->setConfiguration({})), "Device settings isn't supported by this device."},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.result);
        EXPECT_EQ(c.result.error().text(), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(TestSupport::run(driver->setLabels({}, PortKind::source)));
}

TEST_F(ExtronSISDriverTest, ConnectingNeedsAnAddressAndShowsThePortAsStored)
{
    make(QString(), 23);
    TestSupport::run(driver->connect());
    ASSERT_TRUE(spy->wait(1000));
    EXPECT_EQ(spy->size(), 1);
    EXPECT_EQ(
        spy->front().at(0).value<RouterDriverEvent>(),
        RouterDriverEvent(Error{QStringLiteral("No address for this device. Edit it and set a host.")}));

    make(QStringLiteral("127.0.0.1"), 70000);
    TestSupport::run(driver->connect());
    ASSERT_TRUE(spy->wait(1000));
    EXPECT_EQ(spy->front().at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(Status{QStringLiteral("Connecting to 127.0.0.1:70000…")}));
}

// A size the matrix states unasked is not believed, and however many notices that ties changed
// arrive while a poll is under way, one more poll follows it.
TEST_F(ExtronSISDriverTest, WhatTheMatrixSendsUnaskedNeverMultipliesThePolls)
{
    connect();
    LoopbackWire::settle();
    device.commands.clear();
    device.write("V4096X4096 A4096X4096\r\n" + QByteArray("Qik\r\n").repeated(50));
    ASSERT_TRUE(runUntil([&] { return device.commands.size() >= 64; }, 1000));
    LoopbackWire::settle();
    EXPECT_EQ(device.commands.size(), 64); // two polls of 16 outputs on both levels
    EXPECT_EQ(device.commands.back(), QStringLiteral("16$"));
}

TEST_F(ExtronSISDriverTest, AfterTheSilenceLimitTheMatrixClosingAddsNothing)
{
    connect();
    device.answers = false;
    ASSERT_TRUE(runUntil([&] { return !TestSupport::eventsOf<Disconnected>(*spy).empty(); }, 50000, 1000));
    EXPECT_EQ(TestSupport::eventsOf<Disconnected>(*spy).front(),
              Disconnected{QStringLiteral("The device stopped responding.")});
    if (device.peer())
        device.peer()->disconnectFromHost();
    ASSERT_TRUE(runUntil([&] { return TestSupport::eventsOf<Disconnected>(*spy).size() == 2; }));
    LoopbackWire::settle();
    EXPECT_EQ(TestSupport::eventsOf<Disconnected>(*spy),
              (std::vector<Disconnected>{Disconnected{QStringLiteral("The device stopped responding.")},
                                         Disconnected{}}));
}

} // namespace
