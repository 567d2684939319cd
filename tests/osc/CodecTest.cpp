/*
 * Pins down the OSC wire format from both sides: hand-built datagrams go through the decoder, and
 * written packets are compared with hand-built bytes. The small helpers build strings, big-endian
 * words and bundles independently of the codec, so an error shared by its reader and writer still
 * shows up. A final randomised test writes packets and decodes them again, keeping its nesting
 * under the depth at which the decoder refuses.
 */
#include "OSCPrinters.h"
#include "osc/OSCCodec.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

namespace {

using Kind = OSCDecodeError::Kind;

// The literal's bytes, embedded zero bytes included.
template <size_t N>
QByteArray raw(const char (&text)[N])
{
    // N counts the zero the compiler adds, so raw("xyz\0") is an array of 5 and yields exactly 4
    // bytes.
    return QByteArray(text, qsizetype(N) - 1);
}

// An OSC string: the text, one zero that is always added, then zeros up to a multiple of four.
// "/a" takes 4 bytes, while "/abc" takes 8 because its terminator no longer fits in the first
// four.
QByteArray str(const char *text)
{
    QByteArray bytes(text);
    bytes.append('\0');
    while (bytes.size() % 4)
        bytes.append('\0');
    return bytes;
}

// Most significant byte first: the shifts run 24, 16, 8, 0, so 0x01020304 becomes 01 02 03 04.
QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// Header, time tag as two words with the high one first, then each element behind its byte count.
// An empty list leaves just the 16-byte header, to which the malformed cases append an element
// with a wrong size by hand.
QByteArray bundle(quint64 tag, const QList<QByteArray> &elements)
{
    QByteArray bytes = str("#bundle") + be32(quint32(tag >> 32)) + be32(quint32(tag));
    for (const QByteArray &element : elements)
        bytes += be32(quint32(element.size())) + element;
    return bytes;
}

OSCMessage message(const char *address, std::vector<OSCArgument> arguments = {})
{
    return OSCMessage{QString::fromUtf8(address), std::move(arguments)};
}

// One refused datagram; name appears only in the failure output, to tell the table's rows apart.
struct ErrorCase {
    const char *name;
    QByteArray bytes;
    OSCDecodeError error;
};

TEST(OSCCodecTest, RefusesEveryMalformedDatagramWithItsError)
{
    // Nine bundles around a valid message, one more than the eight that
    // AcceptsTheLooseFormsTheProtocolAllows decodes. The message itself is sound, so depth is the
    // only reason to refuse it.
    QByteArray nested = str("/a") + str(",i") + be32(1);
    for (int depth = 0; depth < 9; ++depth)
        nested = bundle(1, {nested});
    QByteArray arrays = str("/a") + str(",[[[[[[[[[]]]]]]]]]");
    // Each row breaks one rule and keeps the rest intact, so that the expected error is the one
    // reached. "element size 6", for example, is followed by 8 real bytes: the size fits in the
    // packet and fails only for not being a multiple of four. "blob past end" announces 8 bytes
    // where 4 follow.
    const std::vector<ErrorCase> cases = {
        {"empty", {}, OSCDecodeError::of(Kind::empty)},
        {"three bytes", "/ab", OSCDecodeError{Kind::notMultipleOfFour, 3, 0}},
        {"not OSC", raw("xyz\0"), OSCDecodeError::of(Kind::notOSC)},
        {"unknown tag", str("/a") + str(",x"), OSCDecodeError{Kind::unknownTypeTag, 0, 'x'}},
        {"int without data", str("/a") + str(",i"), OSCDecodeError::of(Kind::truncated)},
        {"no terminator", "/abc", OSCDecodeError::of(Kind::unterminatedString)},
        {"bad utf8", raw("/a\xff\0"), OSCDecodeError::of(Kind::invalidUTF8)},
        {"tags without comma", str("/a") + str("i") + be32(1), OSCDecodeError::of(Kind::badTypeTags)},
        {"close without open", str("/a") + str(",]"), OSCDecodeError::of(Kind::unbalancedArray)},
        {"open never closed", str("/a") + str(",[i") + be32(1), OSCDecodeError::of(Kind::unbalancedArray)},
        {"nine arrays deep", arrays, OSCDecodeError::of(Kind::tooDeep)},
        {"blob size top bit", str("/a") + str(",b") + be32(0x80000000u),
         OSCDecodeError::of(Kind::badBlobSize)},
        {"blob past end", str("/a") + str(",b") + be32(8) + be32(0), OSCDecodeError::of(Kind::badBlobSize)},
        {"bundle misspelt", str("#bundlex") + be32(0) + be32(1), OSCDecodeError::of(Kind::badBundle)},
        {"bundle unterminated", "#bun", OSCDecodeError::of(Kind::badBundle)},
        {"element size 0", bundle(1, {}) + be32(0), OSCDecodeError::of(Kind::badElementSize)},
        {"element size 6", bundle(1, {}) + be32(6) + str("/abcdef"),
         OSCDecodeError::of(Kind::badElementSize)},
        {"element past end", bundle(1, {}) + be32(16) + str("/a"), OSCDecodeError::of(Kind::badElementSize)},
        {"nine bundles deep", nested, OSCDecodeError::of(Kind::tooDeep)},
        {"bad message inside bundle", bundle(1, {str("/a"), str("x")}), OSCDecodeError::of(Kind::notOSC)},
        {"trailing bytes", str("/a") + str(",") + be32(0), OSCDecodeError::of(Kind::trailingBytes)},
        {"address without slash", bundle(1, {str("a")}), OSCDecodeError::of(Kind::notOSC)},
    };
    for (const ErrorCase &each : cases) {
        const auto decoded = OSCCodec::decode(each.bytes);
        // Stops at the first datagram that is wrongly accepted, since error() may be read only
        // when there is no value.
        ASSERT_FALSE(decoded.has_value()) << each.name;
        EXPECT_EQ(decoded.error(), each.error) << each.name;
    }
    EXPECT_EQ(OSCDecodeError({Kind::notMultipleOfFour, 3, 0}).description(),
              u"packet is 3 bytes — OSC packets are always a multiple of 4");
}

TEST(OSCCodecTest, DecodesEveryArgumentShape)
{
    const QByteArray bytes = str("/vantrel/x") + str(",ifsbhtdScrmTFNI[i[s]]") + be32(7) + be32(0x3fc00000u) +
        str("hi") + be32(5) + raw("abcde\0\0\0") + be32(0xffffffffu) + be32(0xfffffffeu) + be32(0) + be32(1) +
        be32(0x40090000u) + be32(0) + str("sym") + raw("xyz\x41") + be32(0x11223344u) + be32(0x90407f00u) +
        be32(2) + str("in");
    const auto decoded = OSCCodec::decode(bytes);
    ASSERT_TRUE(decoded.has_value()) << qPrintable(decoded.error().description());
    const OSCMessage expected = message(
        "/vantrel/x",
        {OSCArgument::int32(7), OSCArgument::float32(1.5f), OSCArgument::string("hi"),
         OSCArgument::blob("abcde"), OSCArgument::int64(-2), OSCArgument::timeTag(OSCTimeTag{1}),
         OSCArgument::double64(3.125), OSCArgument::symbol("sym"), OSCArgument::character('A'),
         OSCArgument::rgba(0x11223344u), OSCArgument::midi(0x90407f00u), OSCArgument::boolean(true),
         OSCArgument::boolean(false), OSCArgument::null(), OSCArgument::impulse(),
         OSCArgument::array({OSCArgument::int32(2), OSCArgument::array({OSCArgument::string("in")})})});
    EXPECT_EQ(std::get<OSCMessage>(decoded->value), expected);
}

TEST(OSCCodecTest, AcceptsTheLooseFormsTheProtocolAllows)
{
    // No type tag string at all, a bare ",", non-zero padding, and an empty bundle.
    EXPECT_EQ(OSCCodec::decode(str("/a")).value(), OSCPacket{message("/a")});
    EXPECT_EQ(OSCCodec::decode(str("/a") + str(",")).value(), OSCPacket{message("/a")});
    // The last byte is padding after the terminator; an 'x' there must neither cause an error nor
    // end up in the address.
    EXPECT_EQ(OSCCodec::decode(raw("/a\0x")).value(), OSCPacket{message("/a")});
    const OSCPacket empty{OSCBundle{OSCTimeTag{5}, {}}};
    EXPECT_EQ(OSCCodec::decode(bundle(5, {})).value(), empty);
    // Eight levels is the deepest nesting accepted, for bundles here and for arrays below.
    QByteArray eight = str("/a");
    for (int depth = 0; depth < 8; ++depth)
        eight = bundle(1, {eight});
    EXPECT_TRUE(OSCCodec::decode(eight).has_value());
    QByteArray arrays = str("/a") + str(",[[[[[[[[]]]]]]]]");
    EXPECT_TRUE(OSCCodec::decode(arrays).has_value());
}

TEST(OSCCodecTest, LeavesOutOnlyTheMessageWithAnUnknownTagWhenAsked)
{
    const QByteArray bytes =
        bundle(1, {str("/vantrel/ping"), str("/vantrel/odd") + str(",x"), str("/vantrel/devices")});
    // Without a list to collect discarded messages, one unknown tag refuses the whole bundle,
    // including its two sound messages.
    EXPECT_EQ(OSCCodec::decode(bytes).error(), (OSCDecodeError{Kind::unknownTypeTag, 0, 'x'}));
    QList<OSCCodec::Discarded> discarded;
    const auto kept = OSCCodec::decode(bytes, &discarded);
    ASSERT_TRUE(kept.has_value());
    // The order of the survivors is kept: the ping first, then the devices message that followed
    // the dropped one.
    ASSERT_EQ(kept->flattened().size(), 2u);
    EXPECT_EQ(kept->flattened()[1].first.address, u"/vantrel/devices");
    ASSERT_EQ(discarded.size(), 1);
    EXPECT_EQ(discarded.front().address, u"/vantrel/odd");
    // Any other error still refuses the whole datagram.
    const QByteArray truncated = bundle(1, {str("/vantrel/ping"), str("/a") + str(",i")});
    EXPECT_EQ(OSCCodec::decode(truncated, &discarded).error(), OSCDecodeError::of(Kind::truncated));
}

TEST(OSCCodecTest, WritesStringsTagsAndBundlesAsTheWireExpects)
{
    QByteArray bytes;
    OSCCodec::write(message("/abc",
                            {OSCArgument::string(""), OSCArgument::string("abcd"),
                             OSCArgument::string(QStringLiteral("ab") + QChar(0) + "c")}),
                    bytes);
    // An empty string still takes four zero bytes, "abcd" needs a second word for its terminator,
    // and the third string is cut at its embedded zero, which a reader would take for the end.
    EXPECT_EQ(bytes, str("/abc") + str(",sss") + str("") + str("abcd") + str("ab"));

    const QByteArray tags = OSCCodec::encode(message(
        "/a",
        {OSCArgument::int32(1), OSCArgument::boolean(true), OSCArgument::array({OSCArgument::string("x")})}));
    // The boolean and the brackets appear in the tag string only; the data holds just the integer
    // and the string.
    EXPECT_EQ(tags, str("/a") + str(",iT[s]") + be32(1) + str("x"));

    QByteArray packet;
    OSCCodec::write(OSCPacket{OSCBundle{OSCTimeTag{0x0102030405060708ull}, {OSCPacket{message("/a")}}}},
                    packet);
    // The element size is 8: four bytes of address and four for the bare ",", which is written
    // even when the message has no arguments.
    EXPECT_EQ(packet,
              str("#bundle") + be32(0x01020304u) + be32(0x05060708u) + be32(8) + str("/a") + str(","));
}

TEST(OSCCodecTest, FlattensNestedBundlesWithTheirOwnTags)
{
    const OSCPacket packet{OSCBundle{
        OSCTimeTag{10},
        {OSCPacket{message("/a")}, OSCPacket{OSCBundle{OSCTimeTag{20}, {OSCPacket{message("/b")}}}}}}};
    // Each message is paired with the tag of the bundle directly around it, so "/b" gets 20 and
    // not the outer 10. A message outside a bundle gets 1, OSC's value for "immediately".
    const auto pairs = packet.flattened();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second.raw, 10u);
    EXPECT_EQ(pairs[1].second.raw, 20u);
    EXPECT_EQ(OSCPacket{message("/a")}.flattened().front().second.raw, 1u);
}

TEST(OSCCodecTest, WholeNumbersComeFromIntegersAndWholeFloatsOnly)
{
    EXPECT_EQ(OSCArgument::float32(3.0f).wholeNumber(), 3);
    EXPECT_EQ(OSCArgument::int64(3).wholeNumber(), 3);
    EXPECT_EQ(OSCArgument::float32(2.5f).wholeNumber(), std::nullopt);
    EXPECT_EQ(OSCArgument::double64(NAN).wholeNumber(), std::nullopt);
    // 9.3e18 is whole but lies above the largest 64-bit signed integer, about 9.22e18, so
    // converting it would overflow.
    EXPECT_EQ(OSCArgument::double64(9.3e18).wholeNumber(), std::nullopt);
    EXPECT_EQ(OSCArgument::string("3").wholeNumber(), std::nullopt);
    EXPECT_EQ(OSCArgument::boolean(true).wholeNumber(), std::nullopt);
    // Arguments compare as floats do, so a packet holding NaN would not equal its own decoded
    // copy; the random values below stay finite for that reason.
    EXPECT_NE(OSCArgument::float32(NAN), OSCArgument::float32(NAN));
}

// Any packet within the limits the writer promises decodes back to itself.
OSCArgument randomArgument(QRandomGenerator &random, int depth)
{
    // The bound is exclusive, so 14, the array case, can come up only below depth 7. Arrays
    // therefore nest at most seven deep, within the decoder's eight.
    const int pick = int(random.bounded(depth < 7 ? 15 : 14));
    switch (pick) {
    case 0:
        return OSCArgument::int32(qint32(random.generate()));
    case 1:
        return OSCArgument::float32(float(random.bounded(1000.0)));
    case 2:
        // Each "é" is two bytes in UTF-8, so lengths run from 0 to 10 bytes and padding has to be
        // counted in bytes, not characters.
        return OSCArgument::string(QStringLiteral("é").repeated(int(random.bounded(6))));
    case 3:
        return OSCArgument::blob(QByteArray(int(random.bounded(9)), 'b'));
    case 4:
        return OSCArgument::int64(qint64(random.generate64()));
    case 5:
        return OSCArgument::timeTag(OSCTimeTag{random.generate64()});
    case 6:
        return OSCArgument::double64(random.bounded(1e9));
    case 7:
        return OSCArgument::symbol(QStringLiteral("s"));
    case 8:
        return OSCArgument::character(quint8(random.bounded(256)));
    case 9:
        return OSCArgument::rgba(random.generate());
    case 10:
        return OSCArgument::midi(random.generate());
    case 11:
        return OSCArgument::boolean(random.bounded(2) == 1);
    case 12:
        return OSCArgument::null();
    case 13:
        return OSCArgument::impulse();
    default: {
        std::vector<OSCArgument> elements;
        for (int i = int(random.bounded(3)); i > 0; --i)
            elements.push_back(randomArgument(random, depth + 1));
        return OSCArgument::array(std::move(elements));
    }
    }
}

OSCPacket randomPacket(QRandomGenerator &random, int depth)
{
    // From depth 7 on only messages are made, which ends the recursion and keeps bundles to seven
    // levels. Above that, about one packet in three is a bundle, and it may be empty.
    if (depth >= 7 || random.bounded(3) != 0) {
        OSCMessage made{QStringLiteral("/r/") + QString::number(random.bounded(100)), {}};
        for (int i = int(random.bounded(5)); i > 0; --i)
            made.arguments.push_back(randomArgument(random, 0));
        return OSCPacket{made};
    }
    OSCBundle made{OSCTimeTag{random.generate64()}, {}};
    for (int i = int(random.bounded(4)); i > 0; --i)
        made.elements.push_back(randomPacket(random, depth + 1));
    return OSCPacket{made};
}

TEST(OSCCodecTest, EveryWrittenPacketDecodesBackToItself)
{
    // The fixed seed makes a failing round number reproducible.
    QRandomGenerator random(46);
    for (int round = 0; round < 500; ++round) {
        const OSCPacket packet = randomPacket(random, 0);
        QByteArray bytes;
        OSCCodec::write(packet, bytes);
        const auto decoded = OSCCodec::decode(bytes);
        ASSERT_TRUE(decoded.has_value()) << round << qPrintable(decoded.error().description());
        ASSERT_EQ(*decoded, packet) << round;
    }
}

} // namespace
