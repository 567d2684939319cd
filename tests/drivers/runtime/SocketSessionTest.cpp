#include "drivers/runtime/SocketSession.h"
#include "core/Clock.h"
#include "drivers/runtime/ServiceResolver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <netdb.h>

namespace {

const QString ready = QStringLiteral("Talking…");

struct Recorder {
    explicit Recorder(SocketSession &session)
        : spy(&session, &SocketSession::event)
    { }
    bool waitFor(int count) { return TestSupport::waitFor(spy, count); }
    QList<RouterDriverEvent> events() const
    {
        QList<RouterDriverEvent> list;
        for (const QList<QVariant> &arguments : spy)
            list << arguments.at(0).value<RouterDriverEvent>();
        return list;
    }
    QSignalSpy spy;
};

ConnectionEndpoint loopback(quint16 port)
{
    return {ConnectionEndpoint::HostPort{QStringLiteral("127.0.0.1"), port}};
}

ConnectionEndpoint studio()
{
    return {ConnectionEndpoint::Service{QStringLiteral("Studio"), QStringLiteral("_videohub._tcp"),
                                        QStringLiteral("local.")}};
}

struct SocketSessionTest : ::testing::Test {
    SocketSessionTest() { qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent"); }
    void TearDown() override
    {
        ServiceResolver::install({});
        Clock::install(nullptr);
    }
};

} // namespace

TEST_F(SocketSessionTest, ReadyConnectionDeliversBytesAndReportsThePeerClosing)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket *peer = server.nextPendingConnection();
        peer->write("hello");
        peer->disconnectFromHost();
    });
    SocketSession session(loopback(server.serverPort()), {ready});
    QByteArray received;
    QObject::connect(&session, &SocketSession::received, &session,
                     [&](const QByteArray &bytes) { received += bytes; });
    Recorder recorder(session);
    session.start();
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(recorder.events(),
              (QList<RouterDriverEvent>{
                  DriverEvent::Status{ready},
                  DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")},
                  DriverEvent::Disconnected{}}));
}

TEST_F(SocketSessionTest, WithOneEndReportACloseOrFailedReceiveIsOneDisconnect)
{
    const QString closed = QStringLiteral("The device closed the connection.");
    const NetworkError reset = NetworkError::posix(ECONNRESET);
    for (const bool oneEnd : {false, true}) {
        for (const bool failedReceive : {false, true}) {
            QTcpServer server;
            ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, failedReceive] {
                QTcpSocket *peer = server.nextPendingConnection();
                if (!failedReceive)
                    peer->disconnectFromHost();
            });
            SocketSession::Wording wording{ready};
            wording.oneEndReport = oneEnd;
            SocketSession session(loopback(server.serverPort()), wording);
            Recorder recorder(session);
            session.start();
            ASSERT_TRUE(recorder.waitFor(1));
            if (failedReceive)
                Q_EMIT const_cast<DeviceConnection &>(session.connection()).receiveFailed(reset);
            const QString reason = failedReceive ? session.sentence(reset) : closed;
            QList<RouterDriverEvent> expected{DriverEvent::Status{ready}};
            if (oneEnd)
                expected << DriverEvent::Disconnected{reason};
            else if (failedReceive)
                expected << DriverEvent::Error{reason} << DriverEvent::Disconnected{};
            else
                expected << DriverEvent::Disconnected{reason} << DriverEvent::Disconnected{};
            ASSERT_TRUE(recorder.waitFor(int(expected.size())));
            QCoreApplication::processEvents(); // where a cancellation would still report
            EXPECT_EQ(recorder.events(), expected) << oneEnd << failedReceive;
        }
    }
}

TEST_F(SocketSessionTest, ADeviceThatReadsNothingIsGivenUpBeforeItsBacklogGrowsWithoutEnd)
{
    // The device accepts and never reads, so everything sent stays queued on this side.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    SocketSession session(loopback(server.serverPort()), {ready});
    Recorder recorder(session);
    session.start();
    ASSERT_TRUE(recorder.waitFor(1));
    const QByteArray chunk(1024 * 1024, 'x');
    int accepted = 0;
    while (accepted < 16 && session.send(chunk))
        ++accepted;
    EXPECT_EQ(accepted, int(SocketSession::sendBacklogLimit / chunk.size()));
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.events(),
              (QList<RouterDriverEvent>{DriverEvent::Status{ready},
                                        DriverEvent::Disconnected{SocketSession::backlogText},
                                        DriverEvent::Disconnected{}}));
    EXPECT_TRUE(session.isDeclaredDead());
}

TEST_F(SocketSessionTest, RefusedConnectionIsADefiniteAnswer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    SocketSession session(loopback(port), {ready});
    Recorder recorder(session);
    session.start();
    ASSERT_TRUE(recorder.waitFor(2));
    const QString sentence = QStringLiteral("127.0.0.1:") + QString::number(port) +
        QStringLiteral(" refused the connection — nothing is listening on that port.");
    EXPECT_EQ(recorder.events(),
              (QList<RouterDriverEvent>{DriverEvent::Error{sentence}, DriverEvent::Disconnected{}}));
}

TEST_F(SocketSessionTest, WaitsAndRetriesWithoutADefiniteAnswer)
{
    FakeClock clock;
    Clock::install(&clock);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int lookups = 0;
    const quint16 port = server.serverPort();
    ServiceResolver::install(
        [&lookups, port](ConnectionEndpoint::Service) -> QCoro::Task<ServiceResolver::Result> {
            if (++lookups == 1)
                co_return std::unexpected(NetworkError::dns(EAI_AGAIN));
            co_return ConnectionEndpoint::HostPort{QStringLiteral("127.0.0.1"), port};
        });
    SocketSession session(studio(), {ready});
    Recorder recorder(session);
    session.start();
    ASSERT_EQ(recorder.spy.count(), 1);
    clock.advance(DeviceConnection::retryDelayMs);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events(),
              (QList<RouterDriverEvent>{
                  DriverEvent::Status{
                      QStringLiteral("Studio could not be found — check the address (DNS error ") +
                      QString::number(EAI_AGAIN) + QStringLiteral(").") + QStringLiteral(" Still trying…")},
                  DriverEvent::Status{ready}}));
    EXPECT_TRUE(session.isReady());
    clock.advance(SocketSession::watchdogMs);
    EXPECT_EQ(recorder.spy.count(), 2); // a ready connection outlives the watchdog
}

TEST_F(SocketSessionTest, WatchdogEndsAConnectionStillWaitingAtTwelveSeconds)
{
    FakeClock clock;
    Clock::install(&clock);
    ServiceResolver::install([](ConnectionEndpoint::Service) -> QCoro::Task<ServiceResolver::Result> {
        co_return std::unexpected(NetworkError::posix(ETIMEDOUT));
    });
    SocketSession session(studio(), {ready});
    Recorder recorder(session);
    session.start();
    clock.advance(SocketSession::watchdogMs);
    ASSERT_TRUE(recorder.waitFor(8));
    const QList<RouterDriverEvent> events = recorder.events();
    // Attempts at 0, 2, 4, 6, 8 and 10 s each report that the network is still trying.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(
            events.at(i),
            RouterDriverEvent(DriverEvent::Status{QStringLiteral("Studio did not answer. Still trying…")}));
    EXPECT_EQ(events.at(6), RouterDriverEvent(DriverEvent::Error{SocketSession::watchdogText}));
    EXPECT_EQ(events.at(7), RouterDriverEvent(DriverEvent::Disconnected{}));
    clock.advance(10 * DeviceConnection::retryDelayMs);
    EXPECT_EQ(recorder.spy.count(), 8);
}

TEST_F(SocketSessionTest, ServiceWithoutALookupFailsWithASentence)
{
    SocketSession session(studio(), {ready});
    Recorder recorder(session);
    session.start();
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events(),
              QList<RouterDriverEvent>{DriverEvent::Error{QStringLiteral(
                  "Studio could not be reached — Bonjour services can't be looked up on this computer.")}});
    EXPECT_EQ(session.connection().state(), DeviceConnection::State::failed);
}
