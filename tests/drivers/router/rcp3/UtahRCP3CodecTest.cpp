#include "drivers/router/rcp3/UtahRCP3Decoder.h"
#include "drivers/router/rcp3/UtahRCP3Encoder.h"
#include "drivers/router/rcp3/UtahRCP3Errors.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace UtahRCP3Encoder;
using namespace UtahRCP3Decoder;

namespace {

using TestSupport::hex;

TEST(UtahRCP3Encoder, GoldenVectors)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *wire;
    } vectors[] = {
        {"status request", encode(statusRequest(), false), "12 0E 00 00 00 00"},
        {"status request with sync", encode(statusRequest(), true), "A5 55 54 32 12 0E 00 00 00 00"},
        {"verbosity on", encode(verbosityOn(), false), "04 00 02 00 00 02 00 02"},
        {"ping", encode(pingRequest(), false), "03 FE 00 00 00 00"},
        {"ping with sync", encode(pingRequest(), true), "A5 55 54 32 03 FE 00 00 00 00"},
        {"opening: verbosity on, then status", encode(verbosityOn(), false) + encode(statusRequest(), false),
         "04 00 02 00 00 02 00 02 12 0E 00 00 00 00"},
        {"re-read of output 5", encode(getMatrix(4, 1), false), "12 16 05 00 00 04 00 04 00 01"},
        {"lock request", encode(getLockRequest(), false), "12 30 00 00 00 00"},
        {"matrix 0..15", encode(getMatrix(0, 16), false), "12 16 10 00 00 04 00 00 00 10"},
        {"take 2 -> 5 mask 3", encode(takePacket(2, 5, 3), false),
         "12 00 0A 00 00 08 00 02 00 05 00 00 00 03"},
        {"take clamps ports", encode(takePacket(-1, 70000, 1), false),
         "12 00 FF 00 00 08 00 00 FF FF 00 00 00 01"},
    };
    for (const auto &vector : vectors)
        EXPECT_EQ(vector.bytes.toHex(' '), hex(vector.wire).toHex(' ')) << vector.name;
}

TEST(UtahRCP3Encoder, GroupedTakesMergeLevelsAndDropMissingLevels)
{
    const QList<Route> routes{{0, 3, 1}, {1, 3, 1}, {0, 4, 2}, {2, 4, 2}, {0, -1, 2}};
    EXPECT_EQ(groupedTakes(routes, 2), (QList<UtahRCP3Take>{{1, 3, 3}, {2, 4, 1}}));
    EXPECT_EQ(groupedTakes({{31, 0, 0}}, 99), (QList<UtahRCP3Take>{{0, 0, 0x80000000u}}));
    EXPECT_TRUE(groupedTakes({}, 2).isEmpty());
}

TEST(UtahRCP3Decoder, DeframeCases)
{
    using Kind = UtahRCP3Framed::Kind;
    const UtahRCP3Framed status{Kind::packet, {0x12, 0x0F, hex("0010 0008")}};
    const struct {
        const char *name;
        const char *stream;
        QList<UtahRCP3Framed> frames;
        const char *left;
    } cases[] = {
        {"status reply", "12 0F 18 00 00 04 00 10 00 08", {status}, ""},
        {"sync prefixes and a trailing partial",
         "A5 55 54 32 12 0F 18 00 00 04 00 10 00 08 A5 53",
         {status},
         "A5 53"},
        {"serial sync skipped", "A5 53 43 33 12 0F 18 00 00 04 00 10 00 08", {status}, ""},
        {"header byte 3 not read", "12 0F 18 7E 00 04 00 10 00 08", {status}, ""},
        {"bad checksum then good frame",
         "12 0F 19 00 00 04 00 10 00 08 03 FE 00 00 00 00",
         {{Kind::badChecksum, {0x12, 0x0F, hex("0010 0008")}}, {Kind::packet, {0x03, 0xFE, {}}}},
         ""},
        {"A5 that is no sync is an interface", "A5 01 00 00 00 00", {{Kind::packet, {0xA5, 0x01, {}}}}, ""},
        {"incomplete header stays", "12 0F 18 00", {}, "12 0F 18 00"},
        {"incomplete data stays", "12 0F 18 00 00 04 00 10", {}, "12 0F 18 00 00 04 00 10"},
    };
    for (const auto &c : cases) {
        QByteArray buffer = hex(c.stream);
        EXPECT_EQ(deframe(buffer), c.frames) << c.name;
        EXPECT_EQ(buffer.toHex(' '), hex(c.left).toHex(' ')) << c.name;
    }
}

TEST(UtahRCP3Decoder, FrameInThreeReceivesComesOnceOnTheLast)
{
    const QByteArray frame = encode(takePacket(2, 5, 3), true);
    QByteArray buffer;
    buffer.append(frame.first(2));
    EXPECT_TRUE(deframe(buffer).isEmpty());
    buffer.append(frame.sliced(2, 3));
    EXPECT_TRUE(deframe(buffer).isEmpty());
    buffer.append(frame.sliced(5));
    EXPECT_EQ(deframe(buffer), (QList<UtahRCP3Framed>{{UtahRCP3Framed::Kind::packet, takePacket(2, 5, 3)}}));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(UtahRCP3Decoder, Payloads)
{
    EXPECT_EQ(parseCrosspoint(hex("0002 0005 00000003")), (UtahRCP3Crosspoint{2, 5, 3}));
    EXPECT_EQ(parseCrosspoint(hex("0FFF 0005 00000001 99")), (UtahRCP3Crosspoint{std::nullopt, 5, 1}));
    EXPECT_EQ(parseCrosspoint(hex("FFFF 0005 00000001")), (UtahRCP3Crosspoint{std::nullopt, 5, 1}));
    EXPECT_EQ(parseCrosspoint(hex("0002 0005 000000")), std::nullopt);
    EXPECT_EQ(parseStatus(hex("0010 0008")), (std::pair{16, 8}));
    EXPECT_EQ(parseStatus(hex("0010 00")), std::nullopt);

    QByteArray row(64, '\0');
    row[1] = 7;
    row[2] = '\x0F';
    row[3] = '\xFF';
    const auto matrix = parseMatrix(QByteArray(hex("0004 0003") + row + row + QByteArray(63, '\0')));
    ASSERT_TRUE(matrix.has_value());
    EXPECT_EQ(matrix->start, 4);
    ASSERT_EQ(matrix->rows.size(), 2);
    EXPECT_EQ(matrix->rows[0][0], 7);
    EXPECT_EQ(matrix->rows[0][1], std::nullopt);
    EXPECT_EQ(matrix->rows[1][31], 0);
    EXPECT_EQ(parseMatrix(hex("0004")), std::nullopt);

    QByteArray lock(72, '\0');
    lock[7] = 1;
    QByteArray locks = hex("0003 0005");
    for (int i = 0; i < 4; ++i)
        locks.append(lock);
    EXPECT_EQ(parseLocks(locks), (UtahRCP3LockBlock{3, {1, 1, 1, 1}}));
    EXPECT_EQ(parseLocks(hex("0003")), std::nullopt);
}

TEST(UtahRCP3Decoder, LevelsInMask)
{
    EXPECT_EQ(levels(0b1011, 2), (QList<int>{0, 1}));
    EXPECT_EQ(levels(0b1011, 40), (QList<int>{0, 1, 3}));
    EXPECT_EQ(levels(0xFFFFFFFF, 0), QList<int>{});
}

TEST(UtahRCP3Errors, Meanings)
{
    const struct {
        quint8 interface;
        quint8 code;
        const char *meaning;
    } cases[] = {
        {0x0D, 0x00, "Watchdog time-out error, or Invalid Socket ID"},
        {0x0D, 0x21, "Maximum Remote Communication Socket Connections used"},
        {0x0D, 0x04, "Unavailable socket slot"},
        {0x0D, 0x30, "controller error 30"},
        {0x07, 0x20, "error 20"},
        {0x07, 0x0C, "Invalid Mapping Table Entry"},
        {0x0A, 0x0A, "Destination / Level already Locked"},
        {0x0A, 0x24, "Unable to create Semaphore"},
        {0x0C, 0x28, "Slave cannot switch"},
        {0x12, 0xAB, "error AB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UtahRCP3Errors::errorMeaning(c.interface, c.code), QString::fromUtf8(c.meaning))
            << int(c.code);
}

TEST(UtahRCP3Decoder, EncodedPacketsReadBackWhateverTheChunking)
{
    QRandomGenerator random(3);
    QList<UtahRCP3Framed> sent;
    QByteArray stream;
    for (int i = 0; i < 300; ++i) {
        QByteArray data(random.bounded(300), Qt::Uninitialized);
        for (char &byte : data)
            byte = static_cast<char>(random.bounded(256));
        const UtahRCP3Packet packet{static_cast<quint8>(random.bounded(0xA5)),
                                    static_cast<quint8>(random.bounded(256)), data};
        sent.append({UtahRCP3Framed::Kind::packet, packet});
        stream.append(encode(packet, random.bounded(2) == 0));
    }
    QByteArray buffer;
    QList<UtahRCP3Framed> received;
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype size = std::min<qsizetype>(random.bounded(1, 700), stream.size() - at);
        buffer.append(stream.sliced(at, size));
        at += size;
        received.append(deframe(buffer));
    }
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(buffer.isEmpty());
}

} // namespace
