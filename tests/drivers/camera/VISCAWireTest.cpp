/*
 * Drives a VISCA camera controller over loopback TCP and UDP against an imitation head, and checks
 * the bytes the head gets, their timing and the state its answers produce. Two kinds of time run
 * side by side: tests step a fake clock for what the driver paces or times out, and wait in real
 * time for traffic to cross the loopback. So a test usually moves the fake clock first and then
 * turns the event loop until the effect shows. A shared fixture owns clock and head; a few tests
 * use a transport without a controller.
 */
#include "SilentListener.h"
#include "VISCAHeadFixture.h"

#include "core/Clock.h"
#include "drivers/camera/TCPCameraTransport.h"
#include "drivers/camera/UDPCameraTransport.h"
#include "drivers/camera/VISCAController.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Waits in real time (loopback traffic) until `done` holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// The clock is installed as a bare pointer to a member, so TearDown takes it out again before the
// members are destroyed.
struct VISCAWire : ::testing::Test {
    FakeClock clock;
    VISCAHeadFixture head;

    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    static std::unique_ptr<VISCAController> over(std::unique_ptr<CameraTransport> transport,
                                                 const QString &profile = QStringLiteral("Generic VISCA"))
    {
        return std::make_unique<VISCAController>(std::move(transport), VISCAProfile::named(profile));
    }

    std::unique_ptr<VISCAController> tcp(const QString &profile = QStringLiteral("Generic VISCA"))
    {
        return over(std::make_unique<TCPCameraTransport>(QStringLiteral("127.0.0.1"), head.tcpPort()),
                    profile);
    }

    std::unique_ptr<VISCAController> udp(const QString &profile = QStringLiteral("Generic VISCA"))
    {
        return over(std::make_unique<UDPCameraTransport>(QStringLiteral("127.0.0.1"), head.udpPort(), true),
                    profile);
    }

    // Moves fake time on one pump interval at a time until the head holds `count` messages.
    bool pumpUntil(qsizetype count)
    {
        // At most 400 steps of 40 ms, or 16 seconds of fake time. A head that already holds enough
        // is not pumped at all.
        for (int step = 0; step < 400 && head.received.size() < count; ++step) {
            // Counted before the clock moves, so a message that arrives during the advance itself
            // also ends the wait.
            const qsizetype had = head.received.size();
            clock.advance(40);
            waitUntil([&] { return head.received.size() > had; }, 100);
        }
        return head.received.size() >= count;
    }
};

} // namespace

// Commands asked for before connect() wait in the queue and go out ahead of the inquiries. The
// first message leaves without any fake time passing, each further one 40 ms after the one before.
TEST_F(VISCAWire, OneMessagePerIntervalWithInquiriesAfterConnect)
{
    auto camera = tcp();
    camera->zoom(ZoomDirection::tele, 3);
    camera->zoom(ZoomDirection::wide, 3);
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(waitUntil([&] { return head.received.size() == 1; }));
    for (qsizetype sent = 1; sent < 5; ++sent) {
        // At 39 ms nothing may leave; the next millisecond lets one message go. The real 20 ms
        // give a message sent too early time to reach the head and be counted.
        clock.advance(39);
        QTest::qWait(20);
        EXPECT_EQ(head.received.size(), sent);
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return head.received.size() == sent + 1; }));
        EXPECT_EQ(head.received.last().atMs, sent * 40);
    }
    // In the last byte of a zoom command the high digit is the direction, 2 for tele and 3 for
    // wide, and the low digit is the speed. Then come the inquiries for pan and tilt, zoom and
    // focus mode.
    EXPECT_EQ(head.messages(),
              (QList<QByteArray>{hexBytes("81 01 04 07 23 FF"), hexBytes("81 01 04 07 33 FF"),
                                 hexBytes("81 09 06 12 FF"), hexBytes("81 09 04 47 FF"),
                                 hexBytes("81 09 04 38 FF")}));
    // Focus mode is asked for last, so once it is known the position and zoom answers have been
    // read too.
    ASSERT_TRUE(waitUntil([&] { return camera->state().focusMode.has_value(); }));
    EXPECT_EQ(camera->state().pan, -1);
    EXPECT_EQ(camera->state().tilt, 16);
    EXPECT_EQ(camera->state().zoom, 0x1234);
    EXPECT_EQ(camera->state().address, QStringLiteral("TCP 127.0.0.1:%1").arg(head.tcpPort()));
}

TEST_F(VISCAWire, AStopOvertakesAFullQueue)
{
    auto camera = tcp(QStringLiteral("PTZOptics"));
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(waitUntil([&] { return head.received.size() == 1; }));
    for (int value = 0; value < 30; ++value)
        camera->setColor(ColorParameter::redGain, value);
    camera->move(PTZDirection::left, 5, 5);
    camera->zoom(ZoomDirection::tele, 1);
    camera->stop();
    // The stop empties the queued commands and inquiries and the drives before it.
    EXPECT_TRUE(camera->queue().pending().empty());
    EXPECT_EQ(camera->queue().urgent().size(), 1u);
    const qsizetype before = head.received.size();
    ASSERT_TRUE(pumpUntil(before + 1));
    EXPECT_EQ(head.received.at(before).message, hexBytes("81 01 06 01 01 01 03 03 FF"));
    // Five more intervals bring nothing, so the colour values, the move and the zoom are gone for
    // good and not just postponed.
    clock.advance(200);
    QTest::qWait(20);
    EXPECT_EQ(head.received.size(), before + 1);
}

TEST_F(VISCAWire, AnAnswerSplitAcrossSegmentsIsRead)
{
    head.answers = false;
    auto camera = tcp();
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(pumpUntil(3));
    QSignalSpy chunks(camera->transport(), &CameraTransport::received);
    head.write(hexBytes("90 50 00 00 01"));
    // Waiting until the first piece is read before writing the second keeps TCP from joining the
    // two into one chunk.
    ASSERT_TRUE(waitUntil([&] { return chunks.size() == 1; }));
    head.write(hexBytes("00 00 00 02 00 FF"));
    ASSERT_TRUE(waitUntil([&] { return camera->state().pan.has_value(); }));
    // Each byte carries one hex digit. The pan digits 0 0 1 0 lie across the cut and make 0x0010;
    // the tilt digits 0 0 2 0 make 0x0020.
    EXPECT_EQ(camera->state().pan, 0x10);
    EXPECT_EQ(camera->state().tilt, 0x20);
}

TEST_F(VISCAWire, AClosingHeadDeliversItsLastBytesThenOneDisconnectedSnapshot)
{
    head.answers = false;
    auto camera = tcp();
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(pumpUntil(3));
    QSignalSpy updates(camera.get(), &CameraController::updated);
    head.closeWith(hexBytes("90 50 00 00 00 01 00 00 00 02 FF"));
    ASSERT_TRUE(waitUntil([&] { return !camera->state().isConnected; }));
    QTest::qWait(20);
    ASSERT_EQ(updates.size(), 2);
    // The first snapshot carries the position from the final bytes, with digits 0 0 0 1 for pan,
    // and the second the loss. Reporting the close before those bytes were read would break this
    // order.
    EXPECT_EQ(updates.at(0).at(0).value<CameraState>().pan, 1);
    EXPECT_FALSE(updates.at(1).at(0).value<CameraState>().isConnected);
    camera->stop();
    clock.advance(40);
    EXPECT_EQ(updates.size(), 2);
}

TEST_F(VISCAWire, ARefusedCommandLeavesTheStateAsItWas)
{
    head.lacking.insert(0x3520); // colour-temperature white balance
    auto camera = tcp(QStringLiteral("PTZOptics"));
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(pumpUntil(6));
    camera->setWhiteBalance(CameraState::WhiteBalance::indoor);
    camera->setWhiteBalance(CameraState::WhiteBalance::colorTemperature);
    ASSERT_TRUE(pumpUntil(8));
    // The head counts the eighth message before its answer is read, so the state is waited for. It
    // must be indoor, which the head accepted, and not the later value it lacks.
    ASSERT_TRUE(waitUntil([&] { return camera->state().whiteBalance == CameraState::WhiteBalance::indoor; }));
}

TEST_F(VISCAWire, UDPEnvelopeCountsFromOneAfterEveryOpen)
{
    auto camera = udp(QStringLiteral("Sony"));
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    ASSERT_TRUE(pumpUntil(7));
    ASSERT_TRUE(waitUntil([&] { return camera->state().shutter.has_value(); }));
    EXPECT_EQ(camera->state().iris, 0x0A);
    EXPECT_EQ(camera->state().pan, -1);
    EXPECT_EQ(head.resets(), 1);
    camera->disconnect();
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    // The head's list runs on over both connections, so 14 asks for seven further messages after
    // the second opening.
    ASSERT_TRUE(pumpUntil(14));
    EXPECT_EQ(head.resets(), 2);
    EXPECT_TRUE(head.envelopeFaults.isEmpty()) << head.envelopeFaults.join(u'\n').toStdString();
    EXPECT_EQ(camera->state().address, QStringLiteral("UDP 127.0.0.1:%1").arg(head.udpPort()));
}

// Over UDP only answers tell that a head is there: it is connected once it answers the power
// inquiry, and dropped once what it was sent and two power inquiries after it go unanswered.
TEST_F(VISCAWire, UDPHeadIsConnectedOnceItAnswersAndDroppedWhenItFallsSilent)
{
    const QByteArray power = hexBytes("81 09 04 00 FF");
    // Steps fake time by 50 ms, at most 200 times or ten seconds, with a short real wait for
    // datagrams each time. Returns the fake time it took, or -1 if the condition never held.
    const auto advanceUntil = [&](const std::function<bool()> &done) {
        const qint64 start = clock.monotonicMs();
        for (int step = 0; step < 200 && !done(); ++step) {
            clock.advance(50);
            QTest::qWait(2);
        }
        return done() ? clock.monotonicMs() - start : -1;
    };
    head.answers = false;
    auto camera = udp();
    std::optional<CameraController::ConnectResult> outcome;
    // The result is stored when it comes, because the time limit runs on the fake clock: a
    // blocking wait here would leave nobody to move it.
    TestSupport::store(camera->connect(), &outcome);
    ASSERT_EQ(advanceUntil([&] { return outcome.has_value(); }), 3000);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(),
              QStringLiteral("No answer from the camera at UDP 127.0.0.1:%1.").arg(head.udpPort()));
    EXPECT_FALSE(camera->state().isConnected);
    EXPECT_EQ(head.messages(), QList<QByteArray>(3, power));

    head.answers = true;
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    EXPECT_TRUE(camera->state().isConnected);
    // Answered, it stays connected through its inquiries and a quiet spell after them.
    advanceUntil([] { return false; });
    EXPECT_TRUE(camera->state().isConnected);

    head.answers = false;
    QSignalSpy refused(camera.get(), &CameraController::notSent);
    camera->recallPreset(2);
    const qint64 noticed = advanceUntil([&] { return !camera->state().isConnected; });
    EXPECT_GE(noticed, 3000);
    EXPECT_LE(noticed, 3100);
    EXPECT_EQ(head.messages().mid(head.messages().size() - 2), QList<QByteArray>(2, power));
    camera->recallPreset(3);
    // The spy was attached before preset 2, so a count of one also says that preset 2 was still
    // accepted and only preset 3 refused.
    EXPECT_EQ(refused.size(), 1);
}

TEST_F(VISCAWire, WrappedDatagramsCarryTypeLengthAndSequence)
{
    UDPCameraTransport transport(QStringLiteral("127.0.0.1"), 52381, true);
    // Two bytes of type, 01 00 for a command and 01 10 for an inquiry, two of length, four of
    // sequence, then the message. Both types draw on one count.
    EXPECT_EQ(transport.wrap(hexBytes("81 01 06 04 FF")), hexBytes("01 00 00 05 00 00 00 01 81 01 06 04 FF"));
    EXPECT_EQ(transport.wrap(hexBytes("81 09 04 47 FF")), hexBytes("01 10 00 05 00 00 00 02 81 09 04 47 FF"));
    UDPCameraTransport plain(QStringLiteral("127.0.0.1"), 52381, false);
    ASSERT_TRUE(TestSupport::run(plain.open()));
    plain.send(hexBytes("81 01 06 04 FF"));
    EXPECT_EQ(plain.sequence(), 0u);
}

TEST_F(VISCAWire, SilentTCPHeadFailsAfterTwelveSeconds)
{
    SilentListener silent;
    TCPCameraTransport transport(QStringLiteral("127.0.0.1"), silent.port());
    std::optional<CameraTransport::OpenResult> outcome;
    TestSupport::store(transport.open(), &outcome);
    // Real time for the attempt to get under way. The fake clock stands still, so none of the
    // twelve seconds is used up.
    QTest::qWait(50);
    EXPECT_FALSE(transport.send(hexBytes("81 01 06 04 FF"))) << "a send while opening";
    clock.advance(11999);
    QTest::qWait(20);
    EXPECT_FALSE(outcome);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(),
              QStringLiteral("No answer from 127.0.0.1:%1 in 12 seconds.").arg(silent.port()));
}

TEST_F(VISCAWire, ClosedTCPPortFailsAtOnce)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    auto camera = over(std::make_unique<TCPCameraTransport>(QStringLiteral("127.0.0.1"), port));
    // The clock is never advanced, so the failure has to come from the refusal itself and not from
    // a time limit.
    const CameraController::ConnectResult result = TestSupport::run(camera->connect());
    ASSERT_FALSE(result);
    EXPECT_EQ(
        result.error(),
        QStringLiteral("127.0.0.1:%1 refused the connection — nothing is listening on that port.").arg(port));
    EXPECT_FALSE(camera->state().isConnected);
}

TEST_F(VISCAWire, UDPReadingGoesOnAfterAHeadWasOff)
{
    const quint16 port = TestSupport::candidatePort();
    UDPCameraTransport transport(QStringLiteral("127.0.0.1"), port, false);
    ASSERT_TRUE(TestSupport::run(transport.open()));
    QSignalSpy received(&transport, &CameraTransport::received);
    // Nothing is bound to the port yet, so this datagram is turned away. The error that comes back
    // must not stop later datagrams from being read.
    transport.send(hexBytes("81 09 04 47 FF"));
    QTest::qWait(50); // the port-unreachable answer arrives meanwhile

    QUdpSocket back;
    ASSERT_TRUE(back.bind(QHostAddress::LocalHost, port));
    transport.send(hexBytes("81 09 04 47 FF"));
    ASSERT_TRUE(waitUntil([&] { return back.hasPendingDatagrams(); }));
    const QNetworkDatagram asked = back.receiveDatagram();
    back.writeDatagram(hexBytes("90 50 00 00 00 01 FF"), asked.senderAddress(), asked.senderPort());
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), hexBytes("90 50 00 00 00 01 FF"));
}

// A head over UDP that floods: a datagram as long as UDP carries, full of inquiry answers with new
// values, is read as the one message of at most 16 bytes a VISCA-over-IP payload holds, and a
// burst of datagrams is read a turn's worth at a time, the rest on the turns after.
TEST_F(VISCAWire, UDPFloodIsReadOneShortMessagePerDatagramAndAFewDatagramsPerTurn)
{
    auto camera = udp();
    ASSERT_TRUE(TestSupport::run(camera->connect()));
    QTest::qWait(50); // the answer to the first inquiry
    QSignalSpy received(camera->transport(), &CameraTransport::received);
    QSignalSpy updated(camera.get(), &CameraController::updated);
    QByteArray answers;
    // Each answer is 11 bytes: 90 50, the counter as eight hex digits with one to a byte, and FF.
    // Counter 0x123 ends in 01 02 03, so no two are alike. The loop ends at 5455 answers, 60005
    // bytes, which still fit in one datagram with the eight-byte header.
    for (int answer = 1; answers.size() < 60000; ++answer) {
        answers += hexBytes("90 50");
        for (int nibble = 7; nibble >= 0; --nibble)
            answers += char((answer >> (nibble * 4)) & 0x0F);
        answers += char(0xFF);
    }
    head.writeDatagram(VISCAHeadFixture::envelope(0x0111, answers, 1));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    QTest::qWait(20);
    ASSERT_EQ(received.size(), 1);
    EXPECT_LE(received.at(0).at(0).toByteArray().size(), UDPCameraTransport::payloadLimit);
    // Sixteen bytes hold one whole answer and five bytes of the next, so no more than one new
    // state can come of them.
    EXPECT_LE(updated.size(), 1) << "one state for the one message a datagram carries";

    received.clear();
    constexpr int burst = 100;
    for (int datagram = 0; datagram < burst; ++datagram)
        head.writeDatagram(VISCAHeadFixture::envelope(0x0111, hexBytes("90 41 FF"), quint32(datagram)));
    // Stops at the first pass that delivers anything, so the count below is what one turn has
    // read.
    while (received.isEmpty())
        QCoreApplication::processEvents();
    EXPECT_LE(received.size(), UDPCameraTransport::datagramsPerTurn) << "read in one turn";
    EXPECT_TRUE(waitUntil([&] { return received.size() == burst; })) << "the rest on later turns";
}
