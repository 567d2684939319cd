/*
 * Checks how the ATEM driver turns text verbs into command blocks, and what it refuses. The verb
 * tests call a static function and need no connection; they compare whole blocks as hex text, so a
 * failure shows the differing bytes. A last test uses a driver that was never connected to see
 * which error each kind of write returns.
 */
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMPacket.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct VerbCase {
    const char *verb;
    const char *block; // the block as hex, or nullptr for no command
};

QString hexOf(const std::optional<QByteArray> &block)
{
    return block ? QString::fromLatin1(block->toHex(' ')) : QStringLiteral("(none)");
}

// QByteArray::fromHex skips the spaces, so the expected bodies can be written in groups of four
// bytes.
QString expectedHex(const char *name, const char *body)
{
    return QString::fromLatin1(ATEMPacket::command(name, QByteArray::fromHex(body)).toHex(' '));
}

} // namespace

TEST(ATEMWritesTest, VerbsBecomeTheirCommandsForTheSelectedMixEffectBlock)
{
    // The selected block is 1, which is the leading 01 in the usk bodies. Keyer numbers count from
    // 1 in the verb and from 0 in the block, so usk:2 becomes 01. Empty parts are skipped, surplus
    // parts are ignored, and a keyer state other than "on", such as "yes", means off. tbar:10000
    // is limited to 9999 (270F), and macro 0 and 1 both give index 0.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"mv:0:layout:1:extra", "CMvP", "01000100"},
        {"mv:1:window:3:2001", "CMvI", "010307D1"},
        {"dsk:2:on", "CDsL", "01010000"},
        {"dsk:2:yes", "CDsL", "01000000"},
        {"dsk::1:on", "CDsL", "00010000"},
        {"dsktie:1:on", "CDsT", "00010000"},
        {"dskauto:2", "DDsA", "01000000"},
        {"usk:1:on", "CKOn", "01000100"},
        {"uskfill:2:3010", "CKeF", "01010BC2"},
        {"uskcut:2:3011", "CKeC", "01010BC3"},
        {"usktype:1:chroma", "CKTp", "01010001 00000000"},
        {"dskfill:1:7", "CDsF", "00000007"},
        {"dskcut:1:8", "CDsC", "00000008"},
        {"dskclip:1:500", "CDsG", "02000000 01F40000 00000000"},
        {"dskgain:2:300", "CDsG", "04010000 0000012C 00000000"},
        {"dskpremul:1:on", "CDsG", "01000100 00000000 00000000"},
        {"style:wipe", "CTTp", "01010200"},
        {"next:3", "CTTp", "02010003"},
        {"prevtrans:on", "CTPr", "01010000"},
        {"rate:2:25", "CTWp", "00010119 00000000 00000000 00000000 00000000"},
        {"tbar:10000", "CTPs", "0100270F"},
        {"macro:1", "MAct", "00000000"},
        {"macro:0", "MAct", "00000000"},
        {"macro:5", "MAct", "00040000"},
    };
    for (const auto &[verb, name, body] : cases)
        EXPECT_EQ(hexOf(ATEMDriver::verb(QString::fromLatin1(verb), 1)), expectedHex(name, body)) << verb;

    // Names are case-sensitive, and a value out of range is refused where tbar:10000 above was
    // limited.
    const char *refused[] = {
        "macro:70000",
        "rate:4:25",
        "rate:2",
        "usktype:1:Luma",
        "style:Wipe",
        "mv:0:window:3",
        "mv:0:grid:1",
        "dsk:0:on",
        "usk:256:on",
        "tbar:-1",
        "next:256",
        "dskfill:1:x",
        "shuffle:1",
        "dsk:1",
        "cut:now",
        // A number with anything around it does not parse, whoever typed it.
        "tbar:5000\n",
        "tbar: 5000",
        "tbar:5000 ",
        "tbar:+5000",
        "dsk: 1:on",
        "usk:1\t:on",
        "dskfill:1:7\r",
        "macro:\n5",
        "next:3 ",
        "rate:2: 25",
        "mv:0:window:3:2001\n",
    };
    for (const char *verb : refused)
        EXPECT_EQ(ATEMDriver::verb(QString::fromLatin1(verb), 0), std::nullopt) << verb;
    // With the third argument true, the keyer index 1 moves from the first byte to the second.
    EXPECT_EQ(hexOf(ATEMDriver::verb(QStringLiteral("dskauto:2"), 0, true)), expectedHex("DDsA", "00010000"));
}

TEST(ATEMWritesTest, WritesNeedALiveSession)
{
    ATEMDriver driver(RouterConnection{});
    const DriverError notConnected = DriverError::notConnected();
    EXPECT_EQ(TestSupport::run(driver.take(1, 0, 0)).error(), notConnected);
    EXPECT_EQ(TestSupport::run(driver.setConfiguration({})).error(), notConnected);
    // Unsupported operations report that even without a session, not the connection error.
    EXPECT_EQ(TestSupport::run(driver.setLock(0, 0, true)).error(), DriverError::unsupported("Locking"));
    EXPECT_EQ(TestSupport::run(driver.setLabel(QStringLiteral("x"), 0, PortKind::source)).error(),
              DriverError::unsupported("Renaming"));
}
