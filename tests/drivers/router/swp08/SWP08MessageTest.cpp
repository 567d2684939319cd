/*
 * Checks the SW-P-08 wire format in both directions without a socket. Payload builders turn port
 * numbers into message data or an error, and frame adds byte count, checksum and the DLE marks.
 * SWP08Reader takes raw bytes and returns items in order: replies to send back, acknowledgements
 * received and crosspoint reports. The final test joins the two halves by reading back what was
 * encoded.
 */
#include "drivers/router/swp08/SWP08Message.h"
#include "drivers/router/swp08/SWP08Reader.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using TestSupport::hex;

// Pairs an encoded message with the bytes expected on the wire, written as spaced hex.
struct Vector {
    const char *name;
    QByteArray bytes;
    const char *wire;
};

// Dereferences the payload unchecked, so the ports must be within 0 to 1023; refusals are tested
// on connectPayload directly.
QByteArray connect(int source, int destination, int level)
{
    return SWP08Message::frame(*SWP08Message::connectPayload(source, destination, level));
}

QByteArray interrogateFrame(int destination)
{
    return SWP08Message::frame(*SWP08Message::interrogatePayload(destination));
}

TEST(SWP08Message, GoldenVectors)
{
    // A port is split into a multiple of 128 and a remainder, with the destination's multiple in
    // the high half of a shared byte. 130 -> 300 gives 1 and 2 for the source, 2 and 44 for the
    // destination, so 21 2C 02. The checksum brings the sum to zero modulo 256: 02+01+21+2C+02+05
    // is 57, leaving A9. A doubled DLE counts once in both byte count and sum.
    const Vector vectors[] = {
        {"connect 5 -> 3 level 0", connect(5, 3, 0), "10 02 02 00 00 03 05 05 F1 10 03"},
        {"connect 130 -> 300 level 1", connect(130, 300, 1), "10 02 02 01 21 2C 02 05 A9 10 03"},
        {"connect 16 -> 16 doubles DLE", connect(16, 16, 0), "10 02 02 00 00 10 10 10 10 05 D9 10 03"},
        {"interrogate 0", interrogateFrame(0), "10 02 01 00 00 00 04 FB 10 03"},
        {"interrogate 200 doubles multiplier", interrogateFrame(200), "10 02 01 00 10 10 48 04 A3 10 03"},
        {"highest port", connect(1023, 1023, 0), "10 02 02 00 77 7F 7F 05 84 10 03"},
    };
    for (const Vector &vector : vectors)
        EXPECT_EQ(vector.bytes.toHex(' '), hex(vector.wire).toHex(' ')) << vector.name;
}

TEST(SWP08Message, PortsBeyondTheMultiplierAreRefusedNamingTheLimit)
{
    const auto take = SWP08Message::connectPayload(0, 1100, 0);
    ASSERT_FALSE(take.has_value());
    EXPECT_TRUE(std::holds_alternative<DriverError::ProtocolError>(take.error().reason));
    EXPECT_EQ(
        take.error().text(),
        QStringLiteral(
            "Protocol error: SW-P-08 reaches ports 1 to 1024 only; destination 1101 is beyond that limit."));
    EXPECT_FALSE(SWP08Message::connectPayload(1024, 0, 0).has_value());
    EXPECT_FALSE(SWP08Message::connectPayload(-1, 0, 0).has_value());
    EXPECT_FALSE(SWP08Message::interrogatePayload(1024).has_value());
    EXPECT_TRUE(SWP08Message::interrogatePayload(1023).has_value());
}

using Items = QList<SWP08Reader::Item>;
// Reply items hold the bytes to be sent to the router: DLE ACK for a well-formed message, DLE NAK
// for a damaged one.
const SWP08Reader::Item sentAck = SWP08Reader::Reply{hex("1006")};
const SWP08Reader::Item sentNak = SWP08Reader::Reply{hex("1015")};

// Takes level, destination, source, the reverse of connect above.
SWP08Reader::Item report(int level, int destination, int source)
{
    return SWP08Reader::CrosspointReport{level, destination, source};
}

struct ReadCase {
    const char *name;
    const char *wire;
    Items expected;
};

TEST(SWP08Reader, GoldenVectors)
{
    // Each damaged case breaks one thing: with byte count 04 the checksum F1 still fits, so the
    // count alone causes the NAK. In the multiplier A9, clearing bits 3 and 7 leaves 21, hence the
    // same ports as the case before it. A new STX drops the unfinished message without a NAK.
    const ReadCase cases[] = {
        {"tally 3 <- 5", "10 02 03 00 00 03 05 05 F0 10 03", {sentAck, report(0, 3, 5)}},
        {"tally with bad checksum", "10 02 03 00 00 03 05 05 F1 10 03", {sentNak}},
        {"empty message", "10 02 10 03", {sentNak}},
        {"wrong byte count", "10 02 03 00 00 03 05 04 F1 10 03", {sentNak}},
        {"multiplier 21", "10 02 03 01 21 2C 02 05 A8 10 03", {sentAck, report(1, 300, 130)}},
        {"bits 3 and 7 ignored", "10 02 04 01 A9 2C 02 05 1F 10 03", {sentAck, report(1, 300, 130)}},
        {"unknown command acknowledged only", "10 02 05 00 00 03 05 05 EE 10 03", {sentAck}},
        {"short tally acknowledged only", "10 02 03 00 00 03 04 F6 10 03", {sentAck}},
        {"acknowledgements between messages",
         "10 06 10 15",
         {SWP08Reader::Acknowledged{}, SWP08Reader::Refused{}}},
        {"doubled DLE in body", "10 02 03 00 00 10 10 10 10 05 D8 10 03", {sentAck, report(0, 16, 16)}},
        {"STX restarts a message",
         "10 02 03 00 10 02 03 00 00 03 05 05 F0 10 03",
         {sentAck, report(0, 3, 5)}},
        {"ETX outside a message and other DLE pairs", "10 03 10 7F 55", {}},
    };
    for (const ReadCase &c : cases) {
        // A reader carries unfinished input from one ingest to the next, so every case starts with
        // a new one.
        SWP08Reader reader;
        EXPECT_EQ(reader.ingest(hex(c.wire)), c.expected) << c.name;
    }
}

TEST(SWP08Reader, MessageSplitAtEveryByteReadsAsWhole)
{
    SWP08Reader reader;
    Items items;
    // The cuts also fall between a DLE and the byte that gives it meaning, so the reader has to
    // remember a pending DLE across calls.
    for (const char byte : hex("10 02 03 00 00 03 05 05 F0 10 03"))
        items.append(reader.ingest(QByteArrayView(&byte, 1)));
    EXPECT_EQ(items, (Items{sentAck, report(0, 3, 5)}));
}

TEST(SWP08Reader, EndlessBodyIsRefusedAndDropped)
{
    SWP08Reader reader;
    Items items = reader.ingest(hex("10 02"));
    // No ETX ever comes. The reader gives up on the body, sends a single NAK and ignores the
    // remaining bytes, so the late 10 03 below has no message to close and the next one reads
    // normally.
    items.append(reader.ingest(QByteArray(10000, '\x01')));
    EXPECT_EQ(items, (Items{sentNak}));
    EXPECT_FALSE(reader.inFrame());
    EXPECT_EQ(reader.ingest(hex("10 03 10 02 03 00 00 03 05 05 F0 10 03")),
              (Items{sentAck, report(0, 3, 5)}));
}

TEST(SWP08Reader, EncodedConnectReadsBackAsCrosspoint)
{
    // The fixed seed repeats the same 500 crosspoints on each run, so a failure can be reproduced.
    QRandomGenerator random(8);
    for (int i = 0; i < 500; ++i) {
        const int source = random.bounded(SWP08Message::portLimit);
        const int destination = random.bounded(SWP08Message::portLimit);
        const int level = random.bounded(16);
        QByteArray data = *SWP08Message::connectPayload(source, destination, level);
        // Connect and connected messages share their layout, so changing the command byte is
        // enough to make the reader report it. This has to happen before framing, because the
        // checksum covers the command.
        data[0] = SWP08Message::connectedCommand;
        SWP08Reader reader;
        EXPECT_EQ(reader.ingest(SWP08Message::frame(data)),
                  (Items{sentAck, report(level, destination, source)}));
    }
}

} // namespace
