#include "ATEMSwitcherFixture.h"

#include "drivers/router/RouterTestSupport.h"
#include "drivers/switcher/ATEMDriver.h"
#include "support/TestSupport.h"

#include <QSet>

namespace {

using Fixture = ATEMSwitcherFixture;

struct ATEMDriverTest : DriverAgainstFixtureTest<ATEMDriver, ATEMSwitcherFixture> {
    ATEMDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Studio"), RouterVendor::blackmagicATEM)
    { }

    // Without the SuperSource writer, whatever an earlier test installed: its keys are refused.
    void SetUp() override
    {
        Clock::install(&clock);
        ATEMSuperSourceWriter::install({});
    }

    template <typename T>
    std::vector<T> all() const
    {
        return TestSupport::eventsOf<T>(*spy);
    }

    void start(const RouterConnection &connection)
    {
        make(connection);
        TestSupport::run(driver->connect());
    }

    // Connects to the standard switcher and waits for its state.
    void connectLive()
    {
        device.dump = Fixture::standardDump();
        start(record());
        ASSERT_TRUE(next<DriverEvent::Connected>());
    }

    QList<quint16> acknowledgedByClient() const
    {
        QList<quint16> ids;
        for (const Fixture::Datagram &datagram : device.received) {
            if (datagram.isAck())
                ids.append(datagram.acknowledged);
        }
        return ids;
    }
};

} // namespace

TEST_F(ATEMDriverTest, BlankHostIsReportedAndNothingStarts)
{
    RouterConnection blank = record();
    blank.host = QStringLiteral(" \t ");
    start(blank);
    ASSERT_EQ(spy->size(), 1);
    EXPECT_EQ(all<DriverEvent::Error>().at(0).text, ATEMDriver::noAddressText);
    clock.advance(20000);
    EXPECT_EQ(spy->size(), 1);
}

TEST_F(ATEMDriverTest, UnansweredHellosGiveUpAfterTheFifth)
{
    device.helloAnswer = Fixture::HelloAnswer::never;
    RouterConnection spaced = record();
    spaced.host = QStringLiteral(" 127.0.0.1 ");
    start(spaced);
    EXPECT_EQ(
        all<DriverEvent::Status>().at(0).text,
        QString(QStringLiteral("Connecting to 127.0.0.1:") + QString::number(device.port()) + QChar(0x2026)));
    ASSERT_TRUE(device.waitForReceived(1));
    for (int hello = 2; hello <= 5; ++hello) {
        clock.advance(2000);
        ASSERT_TRUE(device.waitForReceived(hello));
    }
    QSet<quint16> ids;
    for (const Fixture::Datagram &datagram : device.hellos()) {
        EXPECT_EQ(datagram.bytes.size(), 20);
        EXPECT_GE(datagram.session, 0x1000);
        EXPECT_LE(datagram.session, 0x7FFF);
        ids.insert(datagram.session);
    }
    EXPECT_GT(ids.size(), 1) << "each hello draws a new id";
    EXPECT_TRUE(all<DriverEvent::Error>().empty());
    clock.advance(1999);
    EXPECT_TRUE(all<DriverEvent::Error>().empty());
    clock.advance(1);
    ASSERT_EQ(all<DriverEvent::Error>().size(), 1u);
    EXPECT_EQ(all<DriverEvent::Error>()[0].text, ATEMDriver::noAnswerText);
    clock.advance(10000);
    QTest::qWait(20);
    EXPECT_EQ(device.hellos().size(), 5);
    EXPECT_EQ(all<DriverEvent::Error>().size(), 1u);
}

TEST_F(ATEMDriverTest, RefusalsAreWorded)
{
    const std::tuple<Fixture::HelloAnswer, int, const char *> answers[] = {
        {Fixture::HelloAnswer::status, 3,
         "The switcher refused the connection — it may already have as many control clients as it allows."},
        {Fixture::HelloAnswer::status, 7, "The switcher refused the connection (status 7)."},
        {Fixture::HelloAnswer::shortAnswer, 2, "The switcher refused the connection (status 0)."},
    };
    for (const auto &[answer, status, text] : answers) {
        device.helloAnswer = answer;
        device.helloStatus = status;
        start(record());
        const std::optional<DriverEvent::Error> error = next<DriverEvent::Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, QString::fromUtf8(text));
        EXPECT_FALSE(driver->session().isConnected());
    }
}

TEST_F(ATEMDriverTest, EveryReliableDatagramIsAcknowledgedAndStateArrivesOnInitComplete)
{
    connectLive();
    const std::vector<DriverEvent::Status> statuses = all<DriverEvent::Status>();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1].text, QStringLiteral("Reading switcher state…"));
    ASSERT_TRUE(runUntil([&] { return !device.hasUnacknowledged(); }));
    const Fixture::Datagram helloAck = device.received.at(1);
    EXPECT_EQ(helloAck.bytes, ATEMPacket::acknowledgement(device.hellos().last().session, 0))
        << "the answer is acknowledged under the hello's own id";
    QSet<quint16> sentIds;
    for (const Fixture::Datagram &datagram : device.sent) {
        if (datagram.has(ATEMPacket::Flags::ackRequest))
            sentIds.insert(datagram.packetId);
    }
    const QList<quint16> acknowledged = acknowledgedByClient();
    EXPECT_EQ(QSet<quint16>(acknowledged.begin() + 1, acknowledged.end()), sentIds);

    const RouterState state = next<DriverEvent::Connected>()->state;
    EXPECT_EQ(state.model, QStringLiteral("ATEM 2 M/E Constellation HD"));
    EXPECT_EQ(state.sources.size(), 4);
    EXPECT_EQ(state.source(0, 0), 1);
    EXPECT_EQ(state.source(1, 0), 2);
    EXPECT_EQ(state.source(2, 0), 3);
    const auto config = next<DriverEvent::ConfigurationChanged>()->changes;
    EXPECT_EQ(config.value(QStringLiteral("model.me.count")), QStringLiteral("2"));
    EXPECT_EQ(config.value(QStringLiteral("mv.0.window.3")), QStringLiteral("1000"));

    const qsizetype before = device.received.size();
    const QByteArray again =
        ATEMPacket::header(ATEMPacket::Flags::ackRequest | ATEMPacket::Flags::retransmission, 22, 0x8123, 0,
                           0x0123) +
        ATEMPacket::command("TrPr", QByteArray::fromHex("0001"));
    device.sendRaw(again);
    device.sendRaw(again);
    ASSERT_TRUE(device.waitForReceived(before + 2));
    EXPECT_EQ(acknowledgedByClient().mid(acknowledgedByClient().size() - 2),
              (QList<quint16>{0x0123, 0x0123}));
}

TEST_F(ATEMDriverTest, WithoutInitCompleteTheStateIsAnnouncedThreeSecondsAfterTheFirstName)
{
    QList<QByteArray> dump = Fixture::standardDump();
    dump.removeLast();
    device.dump = dump;
    start(record());
    ASSERT_TRUE(
        runUntil([&] { return device.sent.size() > dump.size() && !device.hasUnacknowledged(); }, 1000));
    EXPECT_TRUE(all<DriverEvent::Connected>().empty());
    clock.advance(3000);
    device.sendReliable(Fixture::bus("PrvI", 0, 3));
    ASSERT_TRUE(next<DriverEvent::Connected>());
    EXPECT_EQ(all<DriverEvent::Connected>()[0].state.source(1, 0), 3);
}

TEST_F(ATEMDriverTest, SilentSwitcherIsGivenUpOnceAfterMoreThanEightSeconds)
{
    connectLive();
    ASSERT_TRUE(runUntil([&] { return !device.hasUnacknowledged(); }, 1000));
    device.silent = true;
    const qint64 heardAt = driver->session().lastInbound();
    while (clock.monotonicMs() - heardAt < 8000)
        clock.advance(100);
    EXPECT_TRUE(all<DriverEvent::Disconnected>().empty());
    clock.advance(2000);
    ASSERT_EQ(all<DriverEvent::Disconnected>().size(), 1u);
    EXPECT_EQ(all<DriverEvent::Disconnected>()[0].reason, ATEMDriver::stoppedRespondingText);
    EXPECT_TRUE(driver->session().channel().pending().empty());
    clock.advance(10000);
    QTest::qWait(20);
    EXPECT_EQ(all<DriverEvent::Disconnected>().size(), 1u);
    EXPECT_TRUE(all<DriverEvent::Error>().empty());
}

TEST_F(ATEMDriverTest, LostProgramChangeIsResentAndALostCutIsReported)
{
    connectLive();
    int programsLost = 0;
    device.losesIncoming = [&](const Fixture::Datagram &datagram) {
        if (datagram.command() == QLatin1String("CPgI") && programsLost == 0)
            return ++programsLost > 0;
        return datagram.command() == QLatin1String("DCut");
    };
    ASSERT_TRUE(TestSupport::run(driver->take(3, 0, 0)));
    ASSERT_TRUE(runUntil([&] { return device.program[0] == 3; }, 1000, 20));
    const QList<Fixture::Datagram> programs = device.receivedWith(QStringLiteral("CPgI"));
    ASSERT_EQ(programs.size(), 1);
    EXPECT_TRUE(programs[0].has(ATEMPacket::Flags::retransmission));
    ASSERT_TRUE(runUntil([&] { return !all<DriverEvent::RouteChanged>().empty(); }, 500, 20));
    EXPECT_EQ(all<DriverEvent::RouteChanged>()[0], (DriverEvent::RouteChanged{0, 0, 3}));

    ASSERT_TRUE(
        TestSupport::run(driver->setConfiguration({{QStringLiteral("command"), QStringLiteral("cut")}})));
    ASSERT_TRUE(runUntil([&] { return !all<DriverEvent::CommandRefused>().empty(); }, 1500, 50));
    EXPECT_EQ(
        all<DriverEvent::CommandRefused>()[0].text,
        QString::fromUtf8("The switcher never confirmed 1 command for the transition. What is on air may be "
                          "part-way — send it again."));
}

// A second acceptance carrying this side's hello id, with another session in it, is not the
// switcher's: the session stays where the first acceptance fixed it, and the switcher's own
// datagrams are still read and acknowledged.
TEST_F(ATEMDriverTest, ASecondAcceptanceOfTheHelloMovesNothing)
{
    connectLive();
    ASSERT_TRUE(runUntil([&] { return !device.hasUnacknowledged(); }, 1000, 20));
    QByteArray forged =
        ATEMPacket::header(ATEMPacket::Flags::hello, 20, device.hellos().last().session, 0, 0);
    forged.append(8, '\0');
    forged[12] = char(ATEMPacket::helloAccepted);
    ATEMPacket::writeBigEndian(forged, 0x0456, ATEMPacket::assignedSessionOffset);
    device.sendRaw(forged);
    const quint16 program = device.sendReliable(Fixture::bus("PrgI", 0, 4));
    ASSERT_TRUE(runUntil([&] { return !all<DriverEvent::RouteChanged>().empty(); }, 1000, 20));
    EXPECT_EQ(all<DriverEvent::RouteChanged>().front(), (DriverEvent::RouteChanged{0, 0, 4}));
    ASSERT_TRUE(runUntil([&] { return !device.hasUnacknowledged(); }, 1000, 20));
    EXPECT_EQ(device.received.last().bytes, ATEMPacket::acknowledgement(0x8123, program));
}

TEST_F(ATEMDriverTest, RefusedPortThenTheSwitcherComesUp)
{
    device.dump = Fixture::standardDump();
    device.closePort();
    start(record());
    QTest::qWait(50); // the "port unreachable" comes back
    device.reopenPort();
    clock.advance(2000);
    ASSERT_TRUE(device.waitForReceived(1)) << "the second hello";
    ASSERT_TRUE(next<DriverEvent::Connected>());
    EXPECT_TRUE(all<DriverEvent::Error>().empty());
    EXPECT_TRUE(all<DriverEvent::Disconnected>().empty());
}

TEST_F(ATEMDriverTest, DisconnectEndsEverythingQuietly)
{
    connectLive();
    const qsizetype seen = spy->size();
    TestSupport::run(driver->disconnect());
    device.sendReliable(Fixture::bus("PrgI", 0, 2));
    clock.advance(20000);
    QTest::qWait(20);
    EXPECT_EQ(spy->size(), seen);
}

TEST_F(ATEMDriverTest, TakesAndSettingsBecomeCommandsOrTypedRefusals)
{
    connectLive();
    const qsizetype before = device.reliable().size();
    ASSERT_TRUE(TestSupport::run(driver->take(70000, 0, 3)));
    ASSERT_TRUE(TestSupport::run(driver->take(-5, 300, 0)));
    ASSERT_TRUE(TestSupport::run(driver->take(9, -1, 0)));
    const auto firstSends = [&] {
        QList<Fixture::Datagram> found;
        for (const Fixture::Datagram &datagram : device.reliable().mid(before)) {
            if (!datagram.has(ATEMPacket::Flags::retransmission))
                found.append(datagram);
        }
        return found;
    };
    ASSERT_TRUE(runUntil([&] { return firstSends().size() >= 3; }, 500, 20));
    const QList<Fixture::Datagram> sent = firstSends();
    EXPECT_EQ(sent[0].blocks[0].body.toHex(), QByteArray("0000ffff"));
    EXPECT_EQ(sent[1].blocks[0].body.toHex(), QByteArray("01ff0000"));
    EXPECT_EQ(sent[2].blocks[0].body.toHex(), QByteArray("01000009"));

    const auto refusal = [&](QMap<QString, QString> settings) {
        return TestSupport::run(driver->setConfiguration(std::move(settings))).error().text();
    };
    EXPECT_EQ(refusal({{QStringLiteral("me.selected"), QStringLiteral("1")}}),
              QStringLiteral("That setting isn't supported by this device."));
    EXPECT_EQ(refusal({{QStringLiteral("ssrc.recall"), QStringLiteral("{}")}}),
              QStringLiteral("That setting isn't supported by this device."));
    EXPECT_EQ(refusal({{QStringLiteral("command"), QStringLiteral("shuffle")}}),
              QStringLiteral("That command isn't supported by this device."));
    const auto selectME = [&](const QString &command) {
        EXPECT_TRUE(TestSupport::run(driver->setConfiguration({{QStringLiteral("command"), command}})));
        return int(driver->session().selectedME());
    };
    EXPECT_EQ(selectME(QStringLiteral("me:1")), 1);
    EXPECT_EQ(selectME(QStringLiteral("me:300")), 0);
    EXPECT_EQ(selectME(QStringLiteral("me:1")), 1);
    EXPECT_EQ(selectME(QStringLiteral("me: 1")), 0) << "a number that does not parse selects the first";
}
