#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSuperSourceReports.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::hex;

// The body of a complete block.
QByteArray bodyOf(const QByteArray &block)
{
    return block.mid(8);
}

QByteArray datagram(const QByteArray &payload)
{
    return QByteArray(ATEMPacket::headerSize, '\0') + payload;
}

struct Golden {
    const char *what;
    QByteArray built;
    QByteArray expected;
};

} // namespace

TEST(ATEMPacketTest, BuildersWriteTheSwitchersBytes)
{
    using namespace ATEMPacket;
    const Golden cases[] = {
        {"hello", handshake(0x1234), hex("1014 1234 0000 0000 0000 0000 0100000000000000")},
        {"acknowledgement", acknowledgement(0x8123, 0x0123), hex("800C 8123 0123 0000 0000 0000")},
        {"reliable header", header(Flags::ackRequest, 24, 0x8123, 0, 7),
         hex("0818 8123 0000 0000 0000 0007")},
        {"DCut block", trigger("DCut", 0), hex("000C 0000 44437574 00000000")},
        {"CPgI 1001", sourceCommand("CPgI", 0, 1001), hex("000C 0000 43506749 000003E9")},
        {"CAuS", bodyOf(auxCommand(2, 3)), hex("01020003")},
        {"CTTp style", bodyOf(transitionStyle(0, 2, std::nullopt)), hex("01000200")},
        {"CTTp selection", bodyOf(transitionStyle(0, std::nullopt, 3)), hex("02000003")},
        {"CTMx", bodyOf(*styleRate(0, 0, 25)), hex("00190000")},
        {"CTDp", bodyOf(*styleRate(1, 0, 25)), hex("01001900 00000000")},
        {"CTWp", bodyOf(*styleRate(2, 1, 25)), hex("0001 01 19") + QByteArray(16, '\0')},
        // The whole DVE block: 16-bit mask (rate only), M/E, rate, and the DVE's other settings
        // (logo rate, style, fill and key sources, key flags, clip, gain, direction) left at 0.
        {"CTDv", *styleRate(3, 1, 30), hex("001C 0000 43544476 0001 01 1E") + QByteArray(16, '\0')},
        {"CTPs clamps", bodyOf(transitionPosition(0, 10000)), hex("0000270F")},
        {"MAct run", bodyOf(macroAction(4, 0)), hex("00040000")},
        {"MAct stop", bodyOf(macroAction(4, 1)), hex("FFFF0100")},
        {"MAct 5", bodyOf(macroAction(4, 5)), hex("00040500")},
        {"MSRc", bodyOf(macroRecord(1, QStringLiteral("Intro"), {})),
         hex("000100050000") + "Intro" + QByteArray(5, '\0')},
        {"CDsL on air", dskCommand("CDsL", 1, true), hex("000C 0000 4344734C 01010000")},
        {"CDsT tie", bodyOf(dskCommand("CDsT", 0, false)), hex("00000000")},
        {"DDsA before 2.29", bodyOf(dskAuto(1, false)), hex("01000000")},
        {"DDsA from 2.29", bodyOf(dskAuto(1, true)), hex("00010000")},
        {"CKTp", bodyOf(keyType(1, 2, 3)), hex("01010203 00000000")},
        {"CKOn", bodyOf(keyOnAir(1, 0, true)), hex("01000100")},
        {"CMvP", bodyOf(multiViewLayout(1, 5)), hex("01010500")},
        {"CMvI", bodyOf(multiViewWindow(1, 3, 2001)), hex("010307D1")},
    };
    for (const Golden &golden : cases)
        EXPECT_EQ(golden.built.toHex(' '), golden.expected.toHex(' ')) << golden.what;
    EXPECT_EQ(styleRate(4, 0, 25), std::nullopt) << "sting has no rate command";
}

TEST(ATEMPacketTest, SplittingKeepsTheWellFormedBlocksBeforeAFault)
{
    const QByteArray cut = ATEMPacket::trigger("DCut", 0);
    const QByteArray program = ATEMPacket::sourceCommand("CPgI", 1, 5);
    EXPECT_TRUE(ATEMPacket::commands(QByteArray(12, '\0')).isEmpty());
    EXPECT_TRUE(ATEMPacket::commands(QByteArray(19, '\1')).isEmpty());

    QByteArray shortLength = hex("0004 0000 41424344");
    const QList<ATEMPacket::Block> two = ATEMPacket::commands(datagram(cut + program + shortLength));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1], (ATEMPacket::Block{QStringLiteral("CPgI"), hex("01000005")}));

    QByteArray overlong = program;
    ATEMPacket::writeBigEndian(overlong, 40, 0);
    EXPECT_EQ(ATEMPacket::commands(datagram(cut + overlong)).size(), 1);
    EXPECT_EQ(ATEMPacket::commands(datagram(cut).left(18)).size(), 0) << "a truncated datagram";
}

TEST(ATEMPacketTest, BundlingKeepsEachPayloadWithinTheLengthField)
{
    const auto blocks = [](std::initializer_list<int> sizes) {
        QList<QByteArray> list;
        for (const int size : sizes)
            list.append(QByteArray(size, 'x'));
        return list;
    };
    const auto sizes = [](const QList<QByteArray> &payloads) {
        QList<qsizetype> list;
        for (const QByteArray &payload : payloads)
            list.append(payload.size());
        return list;
    };
    EXPECT_EQ(sizes(ATEMPacket::bundle(blocks({1000, 1000, 100}))), (QList<qsizetype>{2000, 100}));
    EXPECT_EQ(sizes(ATEMPacket::bundle(blocks({2000, 35}))), (QList<qsizetype>{2035}));
    EXPECT_EQ(sizes(ATEMPacket::bundle(blocks({2000, 36}))), (QList<qsizetype>{2000, 36}));
    EXPECT_EQ(sizes(ATEMPacket::bundle(blocks({3000}))), (QList<qsizetype>{3000}));
    EXPECT_TRUE(ATEMPacket::bundle({}).isEmpty());
}

TEST(ATEMPacketTest, TextFieldsNamesAndNumbersGiveNeutralResultsForShortInput)
{
    QByteArray body = QByteArray("Camera 1") + QByteArray(12, '\0');
    EXPECT_EQ(ATEMPacket::string(body, 0, 20), QStringLiteral("Camera 1"));
    EXPECT_EQ(ATEMPacket::string(QByteArray(20, ' '), 0, 20), QString());
    EXPECT_EQ(ATEMPacket::string(body, 4, 20), QString()) << "cut short by the body's end";

    EXPECT_EQ(ATEMPacket::commandName(QByteArray(7, 'x')), std::nullopt);
    EXPECT_EQ(ATEMPacket::commandName(ATEMPacket::sourceCommand("CPgI", 0, 1)), QStringLiteral("CPgI"));

    QByteArray two = hex("FF38");
    EXPECT_EQ(ATEMPacket::readBigEndian(two, 0), 0xFF38);
    EXPECT_EQ(ATEMPacket::readBigEndian(two, 1), 0);
    ATEMPacket::writeBigEndian(two, 0x1234, 1);
    EXPECT_EQ(two, hex("FF38")) << "a write outside the buffer is skipped";
    EXPECT_EQ(ATEMPacket::sourceId(hex("000003")), 0);
}

TEST(ATEMPacketTest, SuperSourceBodiesAndReports)
{
    using namespace ATEMPacket;
    SuperSourceBox box;
    box.enabled = true;
    box.source = 1;
    box.x = -40000;
    box.y = -200;
    box.size = 500;
    box.cropped = true;
    box.cropTop = 70000;
    box.cropBottom = -5;
    box.cropLeft = 3;
    box.cropRight = 4;
    SuperSourceBox sourceless = box;
    sourceless.source.reset();
    const SuperSourceArt art{3010, 3011, 300, true, 500, 700, true};
    const SuperSourceBorder border{true, 2, 450, 0, 300, 0, 20, 50, 3599, 1000, 1000, 360, 25};
    const Golden cases[] = {
        {"CSBP modern", superSourceBox(box, 1, 2, 0xFFFF, true),
         hex("0020 0000 43534250 03FF 01 02 01 00 0001 8000 FF38 01F4 01 00 FFFF 0000 0003 0004")},
        {"CSBP legacy without source", bodyOf(superSourceBox(sourceless, 1, 2, 1023, false)),
         hex("03FD 02 01 0000 8000 FF38 01F4 01 00 FFFF 0000 0003 0004 0000")},
        {"CSSc", superSourceArt(art, 300, 127),
         hex("0018 0000 43535363 7F FF 0BC2 0BC3 FF 01 01F4 02BC 01 000000")},
        {"CSBd", bodyOf(superSourceBorder(border, 0, 8191)),
         hex("1FFF 00 01 02 00 01C2 0000 FF 00 14 32 0E0F 03E8 03E8 0168 19 00")},
    };
    for (const Golden &golden : cases)
        EXPECT_EQ(golden.built.toHex(' '), golden.expected.toHex(' ')) << golden.what;

    const QByteArray modern = bodyOf(superSourceBox(box, 1, 2, 1023, true)).mid(2);
    SuperSourceBox read = box;
    read.x = -32768;
    read.cropTop = 65535;
    read.cropBottom = 0;
    EXPECT_EQ(decodeSuperSourceBox(modern, true), (SuperSourceBoxReport{1, 2, read}));
    EXPECT_EQ(decodeSuperSourceBox(modern.left(21), true), std::nullopt);
    const QByteArray legacy = bodyOf(superSourceBox(sourceless, 1, 2, 1023, false)).mid(2, 20);
    read.source = 0;
    EXPECT_EQ(decodeSuperSourceBox(legacy, false), (SuperSourceBoxReport{0, 2, read}));
    EXPECT_EQ(decodeSuperSourceBox(legacy.left(19), false), std::nullopt);

    QByteArray artBody = bodyOf(superSourceArt(art, 4, 127));
    artBody[0] = 4; // the report has the SuperSource first
    EXPECT_EQ(decodeSuperSourceArt(artBody.left(13)),
              (SuperSourceArtReport{4, {3010, 3011, 255, true, 500, 700, true}}));
    EXPECT_EQ(decodeSuperSourceArt(artBody.left(12)), std::nullopt);
    const QByteArray borderBody = bodyOf(superSourceBorder(border, 3, 8191)).mid(2) + '\0';
    SuperSourceBorder clamped = border;
    clamped.outerSoftness = 255;
    EXPECT_EQ(decodeSuperSourceBorder(borderBody.left(23)), (SuperSourceBorderReport{3, clamped}));
    EXPECT_EQ(decodeSuperSourceBorder(borderBody.left(22)), std::nullopt);
}
