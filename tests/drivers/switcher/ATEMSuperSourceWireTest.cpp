/*
 * Drives SuperSource box writes through a connected driver to a switcher fixture and checks which
 * packets leave, when and with what content. The driver and the fixture's timestamps run on fake
 * time, but datagrams need real time on the event loop to arrive. The helpers therefore advance
 * the fake clock one millisecond at a time and wait after each step for delivery; a larger step
 * would stamp packets with a later time than the one they left at.
 */
#include "ATEMSwitcherFixture.h"

#include "drivers/router/RouterTestSupport.h"
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMSuperSource.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {

using Fixture = ATEMSwitcherFixture;

// Box writes through the driver, on fake time, as the switcher sees them on the wire.
struct SuperSourceWireTest : DriverAgainstFixtureTest<ATEMDriver, ATEMSwitcherFixture> {
    SuperSourceWireTest()
        : DriverAgainstFixtureTest(QStringLiteral("Studio"), RouterVendor::blackmagicATEM)
    { }

    void SetUp() override
    {
        Clock::install(&clock);
        ATEMSuperSource::install();
    }

    void TearDown() override
    {
        DriverAgainstFixtureTest::TearDown();
        ATEMSuperSourceWriter::install({});
    }

    void connectLive()
    {
        device.dump = Fixture::standardDump();
        make(record());
        TestSupport::run(driver->connect());
        ASSERT_TRUE(next<DriverEvent::Connected>());
        start = clock.monotonicMs();
        firstSent = packets().size();
    }

    // This side's packets as first sent (retransmissions left out), from the switcher's side.
    QList<Fixture::Datagram> packets() const
    {
        QList<Fixture::Datagram> found;
        for (const Fixture::Datagram &datagram : device.reliable()) {
            if (!datagram.has(ATEMPacket::Flags::retransmission))
                found.append(datagram);
        }
        return found;
    }

    // Lets every packet sent so far reach the switcher before fake time moves on.
    void drain()
    {
        // Expects the driver's last sequence number to equal the count of distinct packets sent
        // since connecting. The wait spends real time, at most 2000 turns of 1 ms, and leaves the
        // fake clock alone.
        for (int spins = 0; packets().size() < driver->session().localSequence() && spins < 2000; ++spins)
            QTest::qWait(1);
        ASSERT_EQ(packets().size(), driver->session().localSequence());
    }

    void advanceTo(qint64 ms)
    {
        while (clock.monotonicMs() - start < ms) {
            clock.advance(1);
            drain();
        }
    }

    void setBox(int superSource, int index, const SuperSourceBox &box, quint16 mask)
    {
        const QString document =
            SuperSourceNumbers::compact(SuperSourceBoxWrite{superSource, index, box, mask}.toJson());
        ASSERT_TRUE(TestSupport::run(driver->setConfiguration({{QStringLiteral("ssrc.setbox"), document}})));
        drain();
    }

    qint64 start = 0;
    qsizetype firstSent = 0;
};

// The mask given beside the box picks the values that count: 4 for x, 8 for y. An unmasked value
// still travels in the body, like the x of 0 in box(0, 50) with mask 8.
SuperSourceBox box(qint64 x, qint64 y)
{
    SuperSourceBox b;
    b.enabled = true;
    b.source = 1;
    b.x = x;
    b.y = y;
    return b;
}

// (SuperSource, box, mask, x, y) of a CSBP body in the modern layout.
struct Written {
    int superSource;
    int index;
    int mask;
    int x;
    int y;
    bool operator==(const Written &) const = default;
};

// Needs a body of at least 12 bytes. The casts to qint16 restore the sign of a position: 0xFFFF
// reads back as -1, not 65535.
Written written(const ATEMPacket::Block &block)
{
    const QByteArray &b = block.body;
    return {quint8(b[2]), quint8(b[3]), ATEMPacket::readBigEndian(b, 0),
            qint16(ATEMPacket::readBigEndian(b, 8)), qint16(ATEMPacket::readBigEndian(b, 10))};
}

} // namespace

TEST_F(SuperSourceWireTest, BurstsAreMergedThrottledAndSettledReliably)
{
    connectLive();
    device.withholdsAcks = true;
    setBox(0, 0, box(100, 0), 4); // at 0: at once
    advanceTo(10);
    setBox(0, 1, box(0, 200), 8); // within 33 ms: waits for the flush 1/30 s later
    advanceTo(20);
    setBox(1, 0, box(7, 0), 4);
    setBox(0, 0, box(0, 50), 8);
    advanceTo(400);

    const QList<Fixture::Datagram> sent = packets().mid(firstSent);
    ASSERT_EQ(sent.size(), 5);
    QList<qint64> times;
    for (const Fixture::Datagram &d : sent)
        times.append(d.at - start);
    // The write at 10 waits 1/30 s, rounded up to 34 ms, and leaves at 44; both writes at 20 join
    // that flush. The resend follows 150 ms after the last write: 20 + 150 = 170.
    EXPECT_EQ(times, (QList<qint64>{0, 44, 44, 170, 170}));
    EXPECT_EQ(written(sent[0].blocks[0]), (Written{0, 0, 4, 100, 0}));
    ASSERT_EQ(sent[1].blocks.size(), 2) << "SuperSource 0's boxes in one packet, before SuperSource 1";
    EXPECT_EQ(written(sent[1].blocks[0]), (Written{0, 0, 8, 0, 50}));
    EXPECT_EQ(written(sent[1].blocks[1]), (Written{0, 1, 8, 0, 200}));
    EXPECT_EQ(written(sent[2].blocks[0]), (Written{1, 0, 4, 7, 0}));
    ASSERT_EQ(sent[3].blocks.size(), 2);
    // Merged from two writes of box 0: x 100 under mask 4 and y 50 under mask 8. The unmasked x of
    // 0 in the second did not overwrite the 100.
    EXPECT_EQ(written(sent[3].blocks[0]), (Written{0, 0, 12, 100, 50}))
        << "the resend carries the whole burst";
    EXPECT_EQ(written(sent[3].blocks[1]), (Written{0, 1, 8, 0, 200}));
    EXPECT_EQ(written(sent[4].blocks[0]), (Written{1, 0, 4, 7, 0}));

    // Nothing is acknowledged: only the settle's packets are reported, the transient ones never.
    const qsizetype before = spy->size();
    advanceTo(1300);
    const auto refused = TestSupport::eventsOf<DriverEvent::CommandRefused>(*spy);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(spy->size(), before + 1);
    EXPECT_EQ(packets().size(), sent.size() + firstSent) << "box commands are never repeated";
}

TEST_F(SuperSourceWireTest, AWriteAfterTheWindowLeavesAtOnceWithWhatWaits)
{
    connectLive();
    setBox(0, 0, box(1, 0), 4);
    advanceTo(5);
    setBox(0, 1, box(2, 0), 4); // would wait until 39
    advanceTo(33);
    setBox(0, 0, box(3, 0), 4); // leaves at once with box 1
    advanceTo(38);
    setBox(0, 1, box(4, 0), 4); // keeps the window: 1/30 s after it arrived, not at 39
    advanceTo(300);
    const QList<Fixture::Datagram> sent = packets().mid(firstSent);
    QList<qint64> times;
    for (const Fixture::Datagram &d : sent)
        times.append(d.at - start);
    // Box 1's first value leaves at 33 with box 0, so nothing is left to send at 39. Its next
    // write, at 38, falls 5 ms after that packet and waits its own 34 ms, until 72. The settle
    // comes at 38 + 150 = 188.
    EXPECT_EQ(times, (QList<qint64>{0, 33, 72, 188}));
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[1].blocks.size(), 2);
    EXPECT_EQ(written(sent[2].blocks[0]), (Written{0, 1, 4, 4, 0}));
}
