// End to end with liblo's own tools: `oscsend` is an independent client and `oscdump` an
// independent subscriber and feedback receiver, both on loopback.
#include "OSCFixture.h"
#include "support/OwnPort.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

using namespace OSCTest;

// Each test drives the server fixture with separate processes: oscsend delivers one message and
// exits, while one oscdump stays running and its output is gathered in `lines`. Expectations on
// that output are therefore plain text in oscdump's own format.
class LibloTest : public ServerFixture {
protected:
    void SetUp() override
    {
        // Checked before the base fixture is set up, because GTEST_SKIP returns from SetUp at once
        // and the test body is then not run.
        if (QStandardPaths::findExecutable(QStringLiteral("oscsend")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("oscdump")).isEmpty())
            GTEST_SKIP() << "liblo-tools is not installed (scripts/setup.sh installs it)";
        ServerFixture::SetUp();
    }

    void TearDown() override
    {
        // A test that never started oscdump has nothing to stop. Otherwise the process is killed
        // and waited for, so that it has ended before its QProcess is destroyed.
        if (dump.state() != QProcess::NotRunning) {
            dump.kill();
            dump.waitForFinished();
        }
        ServerFixture::TearDown();
    }

    // An oscdump on a port of the system's choosing; true once it holds it. oscdump does not say
    // which it took, so the port is read from the socket it holds.
    bool startDump()
    {
        // Output goes to a pipe here, and -L makes oscdump flush it line by line instead of
        // holding it in a buffer.
        dump.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QStringLiteral("0")});
        if (!dump.waitForStarted())
            return false;
        // Zero stands for a port that was not found, which makes the result false.
        dumpPort = TestSupport::awaitProcessPort(dump, false).value_or(0);
        return dumpPort != 0;
    }

    // Runs oscsend to the server, then lets the server take the datagram.
    void oscsend(const QString &address, const QString &types = {}, const QStringList &values = {})
    {
        // Taken before the send, since the wait below ends only when the last message heard
        // differs from this one.
        const auto before = server.lastHeard();
        QStringList arguments{QStringLiteral("127.0.0.1"), QString::number(port), address};
        // Without types the values are dropped too, and the message is an address alone.
        if (!types.isEmpty())
            arguments << types << values;
        ASSERT_EQ(QProcess::execute(QStringLiteral("oscsend"), arguments), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.lastHeard() != before; }));
    }

    // oscdump's lines without their time stamps, once at least `count` have come.
    QStringList dumped(qsizetype count)
    {
        // The caller compares the lines, so too few show there.
        (void)QTest::qWaitFor([&] {
            // Lines pile up in the member across calls, so a test clears them before it counts
            // anew.
            lines += readLines();
            return lines.size() >= count;
        });
        return lines;
    }

    // Takes complete lines only; an unfinished one stays in the process's buffer for the next
    // call. Cutting at the first space turns "<stamp> /a i 1" into "/a i 1".
    QStringList readLines()
    {
        QStringList read;
        while (dump.canReadLine()) {
            const QString line = QString::fromUtf8(dump.readLine()).trimmed();
            read.append(line.section(u' ', 1));
        }
        return read;
    }

    QProcess dump;
    quint16 dumpPort = 0;
    QStringList lines;
};

TEST_F(LibloTest, SubscriberGetsTheDumpThenRoutesCreditedToTheSender)
{
    ASSERT_TRUE(startDump());
    // The message leaves from oscsend's own port, so the port to notify is passed as an argument.
    oscsend(QStringLiteral("/vantrel/subscribe"), QStringLiteral("i"), {QString::number(dumpPort)});
    // Main Router: connected, 48 routes, 16 locks; each deck: connected, transport, recording;
    // Far Router: not connected.
    const QStringList state = dumped(1 + 48 + 16 + 3 + 3 + 1);
    EXPECT_TRUE(state.contains(u"/vantrel/main_router/connected i 1"));
    EXPECT_TRUE(state.contains(u"/vantrel/main_router/routed iiisss 1 1 1 \"MON 1\" \"CAM 1\" \"state\""));
    EXPECT_TRUE(state.contains(u"/vantrel/main_router/locked iis 16 0 \"\""));
    EXPECT_TRUE(state.contains(u"/vantrel/deck_a/transport s \"stopped\""));
    EXPECT_TRUE(state.contains(u"/vantrel/deck_a/recording i 0"));
    EXPECT_TRUE(state.contains(u"/vantrel/far_router/connected i 0"));
    lines.clear();

    // Numbers on the wire count from 1: output 5 is "PGM 1" and source 3 is "GFX 1".
    oscsend(QStringLiteral("/vantrel/main_router/route"), QStringLiteral("iii"), {"5", "3", "1"});
    settle();
    EXPECT_TRUE(dumped(1).contains(u"/vantrel/main_router/routed iiisss 5 3 1 \"PGM 1\" \"GFX 1\" \"osc\""))
        << qPrintable(lines.join('\n'));
    const RouteLog &log = controller(router).routeLog();
    const bool credited =
        std::any_of(log.entries().begin(), log.entries().end(), [](const RouteLogEntry &entry) {
            // oscsend's port differs from run to run, so only the host and the colon before the
            // port are matched.
            return entry.origin == RouteLogOrigin::osc && entry.sentence().contains(u"127.0.0.1:");
        });
    EXPECT_TRUE(credited);
}

TEST_F(LibloTest, FeedbackTargetThatSubscribedHearsEachChangeOnce)
{
    ASSERT_TRUE(startDump());
    // The same port is now both feedback target and subscriber, the case in which a change could
    // be sent twice.
    server.start(port, false, OSCServer::Target{QStringLiteral("127.0.0.1"), dumpPort});
    oscsend(QStringLiteral("/vantrel/subscribe"), QStringLiteral("i"), {QString::number(dumpPort)});
    // Waits out the whole state dump, 1 + 48 + 16 + 3 + 3 + 1 = 72 lines, so that none of it is
    // read as a later change.
    dumped(72);
    lines.clear();
    // T carries its value in the type tag, so "iT" takes one value, the output.
    oscsend(QStringLiteral("/vantrel/main_router/lock"), QStringLiteral("iT"), {"2"});
    settle();
    dumped(1);
    // Whatever else comes, the lock arrives once.
    QCoreApplication::processEvents();
    lines += readLines();
    EXPECT_EQ(lines.count(u"/vantrel/main_router/locked iis 2 1 \"unknown\""), 1)
        << qPrintable(lines.join('\n'));
}

TEST_F(LibloTest, RefusesTheNinthSubscriber)
{
    // All come from one host and differ only in port, 40001 to 40008, which is enough to count as
    // eight subscribers.
    for (int i = 1; i <= 8; ++i)
        oscsend(QStringLiteral("/vantrel/subscribe"), QStringLiteral("i"), {QString::number(40000 + i)});
    EXPECT_EQ(server.subscribers().size(), 8);
    oscsend(QStringLiteral("/vantrel/subscribe"), QStringLiteral("i"), {QStringLiteral("40009")});
    EXPECT_EQ(server.subscribers().size(), 8);
    EXPECT_EQ(server.lastHeard()->outcome,
              u"8 senders are already subscribed. Unsubscribe one, or turn OSC off and on to clear them.");
}

TEST_F(LibloTest, DecodesEveryShapeOscsendWrites)
{
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    ASSERT_EQ(QProcess::execute(QStringLiteral("oscsend"),
                                {QStringLiteral("127.0.0.1"), QString::number(receiver.localPort()),
                                 QStringLiteral("/vantrel/shapes"), QStringLiteral("ihfdsScmTFNI"), "-7",
                                 "9000000000", "1.5", "2.25", "two words", "sym", "A", "90407f00"}),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.hasPendingDatagrams(); }));
    const auto packet = OSCCodec::decode(receiver.receiveDatagram().data());
    ASSERT_TRUE(packet.has_value()) << qPrintable(packet.error().description());
    using A = OSCArgument;
    const auto pairs = packet->flattened();
    ASSERT_EQ(pairs.size(), 1u);
    const auto &arguments = pairs.front().first.arguments;
    const std::vector<OSCArgument> expected{
        A::int32(-7),           A::int64(9000000000), A::float32(1.5f),  A::double64(2.25),
        A::string("two words"), A::symbol("sym"),     A::character('A'), A::midi(0x90407f00u),
        A::boolean(true),       A::boolean(false),    A::null(),         A::impulse()};
    EXPECT_EQ(arguments, expected);
}

} // namespace
