/*
 * Drives a custom device driver over loopback TCP and UDP sockets, or in memory, and checks what
 * it emits, logs and puts on the wire. A command goes in through `setConfiguration` as base64 text
 * under `sendKey`; its bytes come out at the test's own socket, and its trace is read from `log()`
 * or from a `ConfigurationChanged` event. The TCP tests share a fixture that plays the device, and
 * they call `open()` before exchanging data. Log publishing follows the installed `Clock`, so
 * those tests advance a fake one, while socket traffic still needs the Qt event loop to run.
 */
#include "drivers/router/custom/CustomDeviceDriver.h"

#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

using TestSupport::eventsOf;

// Wraps raw bytes as the change map that `setConfiguration` takes: `send("PWR\r")` yields the text
// `UFdSDQ==`. A literal is cut at its first NUL, so bytes that contain one need a `QByteArray`
// built with an explicit length.
QMap<QString, QString> send(const QByteArray &bytes)
{
    return {{CustomDeviceDriver::sendKey, QString::fromLatin1(bytes.toBase64())}};
}

// `transport` goes into the record unparsed, and `nullopt` stands for a record without the
// setting, which is distinct from an empty string.
RouterConnection customRecord(const QString &host, int port, std::optional<QString> transport)
{
    RouterConnection record;
    record.name = QStringLiteral("Projector relay");
    record.vendor = RouterVendor::custom;
    record.host = host;
    record.port = port;
    record.customTransportRaw = transport;
    return record;
}

TEST(CustomDeviceDriver, OnlyTheExactTextUdpChoosesUdp)
{
    // The match is case-sensitive, and whatever else the record holds, be it `UDP`, an empty text
    // or nothing, falls back to TCP. The choice can be read without connecting.
    const struct {
        std::optional<QString> raw;
        CustomTransport transport;
    } cases[] = {
        {QStringLiteral("udp"), CustomTransport::udp}, {QStringLiteral("tcp"), CustomTransport::tcp},
        {QStringLiteral("UDP"), CustomTransport::tcp}, {QString(), CustomTransport::tcp},
        {std::nullopt, CustomTransport::tcp},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomDeviceDriver(customRecord(QStringLiteral("h"), 1, c.raw)).transport(), c.transport);
}

TEST(CustomDeviceDriver, RoutingLockingAndRenamingAreRefused)
{
    CustomDeviceDriver driver(customRecord(QStringLiteral("h"), 1, std::nullopt));
    // An empty request succeeds even on a driver that can't route; the refusal comes only once
    // there is a route to take. `setLabels` below follows the same rule.
    EXPECT_TRUE(TestSupport::run(driver.takeAll({})));
    EXPECT_EQ(TestSupport::run(driver.takeAll({Route{0, 1, 2}})).error().text(),
              QStringLiteral("Routing isn't supported by this device."));
    EXPECT_EQ(TestSupport::run(driver.setLock(0, 0, true)).error().text(),
              QStringLiteral("Locking isn't supported by this device."));
    EXPECT_TRUE(TestSupport::run(driver.setLabels({}, PortKind::source)));
    EXPECT_EQ(TestSupport::run(driver.setLabels({{0, QStringLiteral("x")}}, PortKind::source)).error().text(),
              QStringLiteral("Renaming isn't supported by this device."));
    // Unlike the empty requests above, an empty configuration change still fails here, because the
    // driver was never connected.
    EXPECT_EQ(TestSupport::run(driver.setConfiguration({})).error(), DriverError::notConnected());
}

TEST(CustomDeviceDriver, AHostOfBlanksIsNoAddress)
{
    CustomDeviceDriver driver(customRecord(QStringLiteral(" \t "), 23, std::nullopt));
    QSignalSpy spy(&driver, &RouterDriver::event);
    TestSupport::run(driver.connect());
    // The error is there as soon as `connect()` has run, with no wait, and it is the sole event:
    // no connecting status comes before it.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(eventsOf<DriverEvent::Error>(spy).front().text,
              QStringLiteral("No address for this device. Edit it and set a host."));
}

// A device on loopback TCP that records every byte it receives, and a driver for it.
class TcpSession : public ::testing::Test {
protected:
    TcpSession()
    {
        // Installed before the driver is built, so that the log's publish delay runs on fake time
        // from the start.
        Clock::install(&clock);
        // Port 0 lets the system pick a free port; the driver's record then takes it from
        // `serverPort()`.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        });
        // Blanks around the host are forgiven.
        driver = std::make_unique<CustomDeviceDriver>(
            customRecord(QStringLiteral(" 127.0.0.1 "), server.serverPort(), QStringLiteral("tcp")));
        events = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }
    // This body runs before the members are destroyed, so the system clock is back by the time the
    // driver goes.
    ~TcpSession() override { Clock::install(nullptr); }

    // Waits for both ends: the driver's status and connected events, then the device's accepted
    // socket. The driver can report its connection before the server has handed over `peer`, which
    // the tests dereference.
    void open()
    {
        TestSupport::run(driver->connect());
        ASSERT_TRUE(TestSupport::waitFor(*events, 2));
        ASSERT_TRUE(QTest::qWaitFor([this] { return peer != nullptr; }));
    }
    // Moves fake time past the publish delay and gives the newest published text, or a null string
    // if nothing was published. The text is the whole log joined by newlines, not just the latest
    // line.
    QString publishedLog()
    {
        clock.advance(CustomDeviceLog::publishDelayMs);
        const auto published = eventsOf<DriverEvent::ConfigurationChanged>(*events);
        return published.empty() ? QString() : published.back().changes.value(QStringLiteral("custom.log"));
    }

    // Members are destroyed in reverse order: the spy before the driver it watches, and the clock
    // last. `peer` belongs to `server`, so nothing here deletes it.
    FakeClock clock;
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    QByteArray received;
    std::unique_ptr<CustomDeviceDriver> driver;
    std::unique_ptr<QSignalSpy> events;
};

TEST_F(TcpSession, SendsExactlyTheCommandBytesAndLogsBothWays)
{
    open();
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*events).front().text,
              QStringLiteral("Connecting to 127.0.0.1:") % QString::number(server.serverPort()) %
                  QStringLiteral("…"));
    const RouterState state = eventsOf<DriverEvent::Connected>(*events).front().state;
    EXPECT_EQ(state.model, QStringLiteral("Custom TCP device"));
    EXPECT_EQ(state.vendor, RouterVendor::custom);
    EXPECT_EQ(state.deviceName, QStringLiteral("Projector relay"));
    EXPECT_TRUE(state.sources.isEmpty());

    ASSERT_TRUE(TestSupport::run(
        driver->setConfiguration({{CustomDeviceDriver::sendKey, QStringLiteral("UFdSDQ==")}})));
    // TCP may deliver the command in pieces, so this waits for its full four bytes before
    // comparing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return received.size() >= 4; }));
    EXPECT_EQ(received, QByteArray("PWR\r"));

    peer->write("OK\r\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return driver->log().lines().size() >= 3; }));
    EXPECT_EQ(publishedLog(), QStringLiteral("Connected.\n→ PWR\\r\n← OK\\r\\n"));
}

TEST_F(TcpSession, CommandsThatAreNotBase64AreRefusedAndNothingIsWritten)
{
    open();
    // A line break, a character outside the alphabet, a trailing blank and a non-ASCII letter.
    // Qt's default base64 decoding skips such characters, which would turn a mistyped command into
    // different bytes.
    for (const QString &bad : {QStringLiteral("UFdS\nDQ=="), QStringLiteral("UFd$DQ=="),
                               QStringLiteral("UFdSDQ== "), QStringLiteral("ÜFdSDQ==")}) {
        const auto result = TestSupport::run(driver->setConfiguration({{CustomDeviceDriver::sendKey, bad}}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), QStringLiteral("Protocol error: That command couldn't be encoded."));
    }
    // Other keys are ignored.
    EXPECT_TRUE(
        TestSupport::run(driver->setConfiguration({{QStringLiteral("custom.other"), QStringLiteral("x")}})));
    // The length is explicit because the first byte is NUL, which would otherwise end the literal.
    ASSERT_TRUE(TestSupport::run(driver->setConfiguration(send(QByteArray("\x00\xFF", 2)))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return received.size() >= 2; }));
    EXPECT_EQ(received, QByteArray("\x00\xFF", 2));
    // The refused commands and the ignored key left no line in the log.
    EXPECT_EQ(driver->log().lines(),
              (QStringList{QStringLiteral("Connected."), QStringLiteral("→ \\0\\xFF")}));
}

TEST_F(TcpSession, ThePeerClosingEndsTheSession)
{
    open();
    // Drops the two events from `open()`, so the wait below counts only those that the close
    // causes.
    events->clear();
    peer->disconnectFromHost();
    ASSERT_TRUE(TestSupport::waitFor(*events, 2));
    const auto ends = eventsOf<DriverEvent::Disconnected>(*events);
    // One close gives two events: the first carries the reason, the second has none.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].reason, QStringLiteral("The device closed the connection."));
    EXPECT_EQ(ends[1].reason, std::nullopt);
    EXPECT_EQ(driver->log().lines(), QStringList{QStringLiteral("Connected.")});
    EXPECT_EQ(TestSupport::run(driver->setConfiguration(send("x"))).error(), DriverError::notConnected());
}

// A TCP write is only handed to the system: one that the reset connection never carried is
// logged when the socket fails, with the connection's own sentence.
TEST_F(TcpSession, ACommandTheConnectionCouldNotCarryIsLogged)
{
    open();
    // Lingering switched on with a time of zero makes the close send a reset instead of an orderly
    // end.
    const linger reset{1, 0};
    ASSERT_EQ(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    peer->abort();
    // Sent straight after the abort, with no wait between: once the driver has noticed the end of
    // the session it answers `notConnected` instead of accepting the command.
    ASSERT_TRUE(TestSupport::run(driver->setConfiguration(send("PWR\r"))));
    const QString failed = QStringLiteral("✗ Couldn't send the command — ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->log().lines().size() >= 3; }));
    const QStringList lines = driver->log().lines();
    EXPECT_EQ(lines[1], QStringLiteral("→ PWR\\r"));
    EXPECT_TRUE(lines[2].startsWith(failed)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("127.0.0.1"))) << lines[2].toStdString();
}

TEST_F(TcpSession, ARefusedConnectionIsLoggedAndReported)
{
    // Read before `close()`, since a server that isn't listening reports port 0.
    const QString port = QString::number(server.serverPort());
    server.close();
    TestSupport::run(driver->connect());
    ASSERT_TRUE(TestSupport::waitFor(*events, 3));
    const QString sentence = QStringLiteral("127.0.0.1:") % port %
        QStringLiteral(" refused the connection — nothing is listening on that port.");
    EXPECT_EQ(eventsOf<DriverEvent::Error>(*events).front().text, sentence);
    EXPECT_EQ(eventsOf<DriverEvent::Disconnected>(*events).size(), 1u);
    // The log holds the same sentence as the error event, and no `Connected.` line.
    EXPECT_EQ(driver->log().lines(), QStringList{QStringLiteral("✗ ") % sentence});
}

TEST(CustomDeviceDriverUdp, OpensAtOnceAndSendsEachCommandAsOneDatagram)
{
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress::LocalHost, 0));
    CustomDeviceDriver driver(
        customRecord(QStringLiteral("127.0.0.1"), device.localPort(), QStringLiteral("udp")));
    QSignalSpy events(&driver, &RouterDriver::event);
    TestSupport::run(driver.connect());
    ASSERT_TRUE(TestSupport::waitFor(events, 2));
    const auto connected = eventsOf<DriverEvent::Connected>(events);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.front().state.model, QStringLiteral("Custom UDP device"));

    ASSERT_TRUE(TestSupport::run(driver.setConfiguration(send("PWR ON\r"))));
    ASSERT_TRUE(TestSupport::run(driver.setConfiguration(send("INPT 31\r"))));
    QList<QByteArray> datagrams;
    // Each list entry is one datagram, so two commands merged into one, or one split in two, would
    // fail the comparison below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        while (device.hasPendingDatagrams())
            datagrams.append(device.receiveDatagram().data());
        return datagrams.size() >= 2;
    }));
    EXPECT_EQ(datagrams, (QList<QByteArray>{"PWR ON\r", "INPT 31\r"}));
    EXPECT_EQ(driver.log().lines().first(),
              QStringLiteral("Socket open. UDP is fire-and-forget: nothing confirms the device is there."));
}

// A simulated custom device answers in memory: connected at once, every command in its
// transcript, and nothing sent, not even to an address left over from a real device.
TEST(CustomDeviceDriverSimulated, RunsInMemoryAndSendsNothing)
{
    FakeClock clock;
    Clock::install(&clock);
    // Bound to the very address in the record, so that a datagram sent by mistake would arrive
    // here and be seen.
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    RouterConnection record =
        customRecord(QStringLiteral("127.0.0.1"), listener.localPort(), QStringLiteral("udp"));
    record.vendor = RouterVendor::simulator;
    record.simulates = RouterVendor::custom;
    CustomDeviceDriver driver(record);
    QSignalSpy events(&driver, &RouterDriver::event);
    TestSupport::run(driver.connect());
    // Connected is the only event and needs no wait; the socket-backed drivers above emit at least
    // two.
    ASSERT_EQ(events.size(), 1);
    const auto connected = eventsOf<DriverEvent::Connected>(events);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.front().state.model, QStringLiteral("Custom UDP device"));
    EXPECT_EQ(connected.front().state.vendor, RouterVendor::custom);

    ASSERT_TRUE(TestSupport::run(driver.setConfiguration(send("PWR ON\r"))));
    // Simulation checks the encoding too, and the refused text adds no line to the log published
    // below.
    EXPECT_EQ(
        TestSupport::run(driver.setConfiguration({{CustomDeviceDriver::sendKey, QStringLiteral("U A")}}))
            .error(),
        DriverError::protocolError(QStringLiteral("That command couldn't be encoded.")));
    clock.advance(CustomDeviceLog::publishDelayMs);
    const auto published = eventsOf<DriverEvent::ConfigurationChanged>(events);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.front().changes.value(QStringLiteral("custom.log")), QStringLiteral("→ PWR ON\\r"));
    // Real time, which the fake clock doesn't affect: it gives a stray datagram the chance to
    // arrive before the check.
    QTest::qWait(50);
    EXPECT_FALSE(listener.hasPendingDatagrams());

    TestSupport::run(driver.disconnect());
    EXPECT_EQ(TestSupport::run(driver.setConfiguration(send("PWR OFF\r"))).error(),
              DriverError::notConnected());
    // There is no fixture here to put the system clock back, and `clock` is a local that ends with
    // this test.
    Clock::install(nullptr);
}

} // namespace
