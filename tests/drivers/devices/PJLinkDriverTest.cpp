// The projector driver against the PJLink fixture on fake time: identification by class, the
// poll cycles, setting writes and refusals, a projector that hangs up after every answer, and
// the three failed polls that end polling.
#include "PJLinkFixture.h"

#include "core/RunDetached.h"
#include "core/TransferSecrets.h"
#include "drivers/devices/PJLinkDemoDriver.h"
#include "drivers/devices/PJLinkDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;

// Runs one driver against one fixture, with the clock and the secret store replaced for the length
// of a test. Tests adjust projector or record first and then call connect(), because the driver is
// built from record there.
class PJLinkDriverTest : public ::testing::Test {
protected:
    FakeClock clock;
    MemorySecretStore secrets;
    PJLinkFixture projector;
    // Has to be declared after projector: its initialiser calls port(), which is known only once
    // the fixture's constructor has started listening.
    RouterConnection record = RouterTestSupport::loopbackRecord(
        QStringLiteral("Hall"), RouterVendor::pjlinkProjector, projector.port());
    std::unique_ptr<PJLinkDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override
    {
        Clock::install(&clock);
        SecretStore::install(&secrets);
    }
    void TearDown() override
    {
        // The driver is disconnected and destroyed while the fake clock and store are still
        // installed, so that nothing of it runs on without them.
        if (driver)
            TestSupport::run(driver->disconnect());
        driver.reset();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    void connect()
    {
        driver = std::make_unique<PJLinkDriver>(record);
        // The spy is attached before connecting; otherwise the events of identification and the
        // first poll would be missed. No fake time passes in here, so what connect() produces
        // needs no timer to fire.
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        runDetached(driver->connect());
        LoopbackWire::settle();
    }
    void pass(qint64 ms)
    {
        // Time moves in steps of at most 100 ms with the wire settled after each, so pass(250)
        // goes 100, 100, 50. One large jump could fire a time-out before the reply already under
        // way was read.
        for (qint64 done = 0; done < ms; done += 100) {
            clock.advance(std::min<qint64>(100, ms - done));
            LoopbackWire::settle();
        }
    }
    QMap<QString, QString> published() const
    {
        // Folds all changes so far into one state, a later value replacing an earlier one under
        // the same key.
        QMap<QString, QString> all;
        for (const auto &change : eventsOf<DriverEvent::ConfigurationChanged>(*spy))
            all.insert(change.changes);
        return all;
    }
    QString write(const QString &key, const QString &value)
    {
        // Empty when the driver takes the write. That says nothing about the projector's verdict,
        // which comes later as an event.
        const auto result = TestSupport::run(driver->setConfiguration({{key, value}}));
        return result ? QString() : result.error().text();
    }
};

TEST_F(PJLinkDriverTest, ClassOneProjectorIsIdentifiedAndPolled)
{
    connect();
    // Identification, the first full poll, then at once the loop's first (full) cycle.
    const QString full = QStringLiteral("%1POWR ? %1INPT ? %1AVMT ? %1ERST ? %1LAMP ?");
    EXPECT_EQ(projector.commands().join(' '),
              QStringLiteral("%1CLSS ? %1NAME ? %1INF1 ? %1INF2 ? %1INFO ? %1INST ? ") + full + ' ' + full);
    const auto connected = eventsOf<DriverEvent::Connected>(*spy);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.front().state.model, QStringLiteral("Acme P1"));
    // The default tells a key published with an empty value from one that was never published.
    EXPECT_EQ(published().value(QStringLiteral("pjlink.info"), QStringLiteral("(absent)")), QString())
        << "ERR1 reads as empty";
    EXPECT_EQ(published().value(QStringLiteral("pjlink.lamps")), QStringLiteral("1532 1"));

    // From here only the next cycle is recorded. It comes after five seconds and leaves out LAMP,
    // which belongs to the full poll; the values are the same, so no further change event may
    // appear.
    projector.received.clear();
    const qsizetype changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy).size();
    pass(5000);
    EXPECT_EQ(projector.commands().join(' '), QStringLiteral("%1POWR ? %1INPT ? %1AVMT ? %1ERST ?"));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size(), size_t(changes)) << "nothing changed";
}

TEST_F(PJLinkDriverTest, ClassTwoProjectorNamesItsInputs)
{
    // Two separate switches: projectorClass makes the fixture accept %2 commands, while the CLSS
    // value is what it reports to the driver. Both have to say 2.
    projector.projectorClass = 2;
    projector.values[QStringLiteral("CLSS")] = QStringLiteral("2");
    projector.values[QStringLiteral("INF2")] = QStringLiteral("ERR1");
    connect();
    const QStringList sent = projector.commands();
    // Skips the six identification queries and takes the next thirteen: a name query for each of
    // the three codes in INST, the serial number and version queries, then the eight of the full
    // poll.
    EXPECT_EQ(sent.mid(6, 13).join(' '),
              QStringLiteral("%2INNM ?11 %2INNM ?31 %2INNM ?32 %2SNUM ? %2SVER ? %1POWR ? "
                             "%2INPT ? %1AVMT ? %1ERST ? %2FREZ ? %2IRES ? %1LAMP ? %2FILT ?"));
    EXPECT_EQ(published().value(QStringLiteral("pjlink.inputName.31")), QStringLiteral("HDMI 1"));
    EXPECT_EQ(published().value(QStringLiteral("pjlink.filter")), QStringLiteral("12"));
    // With INF2 answering ERR1 the model is the maker's name alone, without a trailing space or
    // the error code.
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).front().state.model, QStringLiteral("Acme"));
}

TEST_F(PJLinkDriverTest, ProjectorThatHangsUpAfterEachAnswerIsServedAllTheSame)
{
    projector.closeAfterAnswer = true;
    connect();
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*spy).size(), 1u);
    // Six identification queries and five of the first full poll make 11; the loop's first cycle,
    // also full, adds 5.
    EXPECT_EQ(projector.connections, 11 + 5) << "one per command, identification and two full polls";
}

TEST_F(PJLinkDriverTest, WritesGoOutWithinATickAndRefusalsAreWorded)
{
    projector.password = QStringLiteral("pw");
    // Stored under the record's id before connecting, and equal to the fixture's password, so
    // every connection passes the digest check.
    ASSERT_TRUE(
        TransferSecrets::setPassword(QStringLiteral("pw"), record.id, TransferSecrets::Vault::pjlink));
    connect();
    pass(5000 * 3); // into the waits of later cycles
    projector.received.clear();
    projector.setReplies[QStringLiteral("POWR")] = QStringLiteral("ERR3");
    // The write succeeds although the projector is set to answer ERR3, because the command has not
    // been answered yet. Freeze on the next line fails at once: the projector is class one, so
    // there is no command to send.
    EXPECT_EQ(write(QStringLiteral("pjlink.power"), QStringLiteral("1")), QString());
    EXPECT_EQ(write(QStringLiteral("pjlink.freeze"), QStringLiteral("1")),
              QStringLiteral("That setting isn't supported by this device."));
    pass(100);
    // The write comes first, ahead of any poll query. LAMP among the lines after it tells a full
    // poll from a short one.
    EXPECT_EQ(projector.commands().value(0), QStringLiteral("%1POWR 1"));
    EXPECT_TRUE(projector.commands().contains(QStringLiteral("%1LAMP ?"))) << "a full poll follows";
    const auto refused = eventsOf<DriverEvent::CommandRefused>(*spy);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front().text,
              QStringLiteral("Hall is busy — warming up, cooling or switching. Try again in a moment."));
}

TEST_F(PJLinkDriverTest, ThreeFailedPollsInARowDisconnectOnce)
{
    connect();
    // The fixture still accepts and greets but answers nothing, so each poll has to run into its
    // five-second time-out. The 40 seconds leave room for three of these and the waits between
    // them.
    projector.silent = true;
    pass(40000);
    const auto lost = eventsOf<DriverEvent::Disconnected>(*spy);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost.front().reason, QStringLiteral("Hall did not answer POWR within 5 seconds."));
    // Counted after the loss, so that a single further poll in the next 20 seconds would show as a
    // new connection.
    const int connections = projector.connections;
    pass(20000);
    EXPECT_EQ(projector.connections, connections) << "polling stopped";
    EXPECT_EQ(write(QStringLiteral("pjlink.power"), QStringLiteral("1")),
              QStringLiteral("Not connected to the device."));
}

TEST_F(PJLinkDriverTest, RefusedPasswordWhilePollingIsAnErrorNotALoss)
{
    projector.password = QStringLiteral("pw");
    ASSERT_TRUE(
        TransferSecrets::setPassword(QStringLiteral("pw"), record.id, TransferSecrets::Vault::pjlink));
    connect();
    // The digest is checked on the first command of each connection, so the change is noticed at
    // the next poll, within the six seconds that follow. The stored password stays the old one.
    projector.password = QStringLiteral("changed");
    pass(6000);
    const auto errors = eventsOf<DriverEvent::Error>(*spy);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().text,
              QStringLiteral("Hall refused the PJLink password. Check it in this device's settings."));
    EXPECT_TRUE(eventsOf<DriverEvent::Disconnected>(*spy).empty());
}

TEST_F(PJLinkDriverTest, NoAddressNoTraffic)
{
    // Must precede connect(), which builds the driver from the record.
    record.host.clear();
    connect();
    EXPECT_EQ(eventsOf<DriverEvent::Error>(*spy).front().text,
              QStringLiteral("No address for this projector. Edit it and set one."));
    EXPECT_EQ(projector.connections, 0);
}

TEST_F(PJLinkDriverTest, DemoWarmsUpAndCoolsDownOnFakeTime)
{
    PJLinkDemoDriver demo(record);
    QSignalSpy events(&demo, &RouterDriver::event);
    TestSupport::run(demo.connect());
    ASSERT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(events).front().changes.size(), 20);
    // Collects the power values in order from events that carry nothing else, which leaves out the
    // first event with its 20 settings.
    const auto power = [&] {
        QStringList values;
        for (const auto &change : eventsOf<DriverEvent::ConfigurationChanged>(events))
            if (change.changes.size() == 1 && change.changes.contains(QStringLiteral("pjlink.power")))
                values.append(change.changes.value(QStringLiteral("pjlink.power")));
        return values;
    };
    ASSERT_TRUE(
        TestSupport::run(demo.setConfiguration({{QStringLiteral("pjlink.power"), QStringLiteral("0")}})));
    // Two of the three seconds of cooling have passed when power is switched on again. The 2999 ms
    // after that run past the moment cooling would have ended, yet no "0" may appear: the new
    // command replaces the pending end. Warming up then takes its own full 3000 ms, so "1" comes
    // with the last millisecond.
    clock.advance(2000);
    ASSERT_TRUE(
        TestSupport::run(demo.setConfiguration({{QStringLiteral("pjlink.power"), QStringLiteral("1")}})));
    clock.advance(2999);
    EXPECT_EQ(power(), QStringList({"2", "3"}));
    clock.advance(1);
    EXPECT_EQ(power(), QStringList({"2", "3", "1"}));
    EXPECT_FALSE(
        TestSupport::run(demo.setConfiguration({{QStringLiteral("pjlink.input"), QStringLiteral("07")}})));
    ASSERT_TRUE(
        TestSupport::run(demo.setConfiguration({{QStringLiteral("pjlink.power"), QStringLiteral("0")}})));
    // Disconnects during cooling. The end of cooling falls within the next 3000 ms and must not be
    // published.
    TestSupport::run(demo.disconnect());
    clock.advance(3000);
    EXPECT_EQ(power().last(), QStringLiteral("2")) << "no value after the disconnect";
}

} // namespace
