/*
 * Pins the text side of the Extron protocol without opening a connection. Command builders turn
 * zero-based ports into one-based text, `classify` turns one reply line into a typed value, and
 * error codes map to sentences. The line reader sits in front of that step: its cases feed raw
 * bytes in chunks and collect the lines each `ingest` call returns, so a cut in the stream must
 * not change what is read.
 */
#include "drivers/router/extron/ExtronSIS.h"
#include "drivers/router/extron/ExtronSISLine.h"
#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QRandomGenerator>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace ExtronSISLine;
using ExtronSIS::Broadcast;
using ExtronSIS::MatrixSize;
using ExtronSIS::Model;
using ExtronSIS::OutIn;

TEST(ExtronSIS, CommandTexts)
{
    // Compared as hex because the command starts and ends with control bytes, which would not show
    // in a failure message.
    EXPECT_EQ(ExtronSIS::verboseModeCommand().toHex(' '), QByteArray("1b 33 43 56 0d"));
    // Ports go in zero-based and come out one-based: 2 and 5 become `3*6`.
    EXPECT_EQ(ExtronSIS::lineForTieBoth(2, 5), QStringLiteral("3*6!"));
    EXPECT_EQ(ExtronSIS::lineForTie(2, 5, 1), QStringLiteral("3*6$"));
    EXPECT_EQ(ExtronSIS::lineForTie(2, 5, 0), QStringLiteral("3*6%"));
    // Of the levels tried here only 1 selects `$`; 2 gets the same `%` as level 0.
    EXPECT_EQ(ExtronSIS::lineForTie(2, 5, 2), QStringLiteral("3*6%"));
    EXPECT_EQ(ExtronSIS::videoTieQuery(0), QStringLiteral("1%"));
    EXPECT_EQ(ExtronSIS::audioTieQuery(15), QStringLiteral("16$"));
}

TEST(ExtronSISLine, Classification)
{
    const Model cp6400{QStringLiteral("XTP II CP 6400"), 64, 64};
    // Port numbers drop by one, so "In3" gives 2, and input 0 means no source: -1 in a tie,
    // nullopt in a broadcast. A missing level tag after "Out2 In5" means both levels. A size takes
    // the larger count per side, so V12X8 with A16X4 gives 16 by 8. A huge number saturates at
    // 2147483647 before the one is taken off, but nineteen nines exceed a signed 64-bit integer
    // and are not recognised.
    const struct {
        const char *line;
        Kind kind;
    } cases[] = {
        {"Password:", PasswordPrompt{}},
        {"Password", PasswordPrompt{}},
        {"password:", Unrecognised{}},
        {"Login Administrator", LoginNotice{}},
        {"E01", ErrorCode{QStringLiteral("E01")}},
        {"E26", ErrorCode{QStringLiteral("E26")}},
        {"Vrb3", VerboseConfirmation{}},
        {"Qik", TiesChanged{}},
        {"In3 All", Broadcast{2, {0, 1}}},
        {"In5 RGB", Broadcast{4, {0}}},
        {"Out0 In5 Aud", Broadcast{4, {1}}},
        {"In0 Vid Aud", Broadcast{std::nullopt, {0, 1}}},
        {"In5", TieValue{4}},
        {"Out2 In5 All", OutIn{1, 4, {0, 1}}},
        {"Out2 In5", OutIn{1, 4, {0, 1}}},
        {"Out2 In5 Vid", OutIn{1, 4, {0}}},
        {"Out3 In0 Aud", OutIn{2, -1, {1}}},
        {"V16X16 A16X16", MatrixSize{16, 16}},
        {"V12X8 A16X4", MatrixSize{16, 8}},
        {"V8X4", MatrixSize{8, 4}},
        {"V0X8", MatrixSize{0, 8}},
        {"V5000X8", Unrecognised{}},
        {"60-1547-01", cp6400},
        {"60-1545-01", Model{QStringLiteral("XTP II CP 1600"), 16, 16}},
        {"XTP II CP 3200", Model{QStringLiteral("XTP II CP 3200"), 32, 32}},
        {"1.23", Firmware{}},
        {"1.05", Firmware{}},
        {"3", TieValue{2}},
        {"In3", TieValue{2}},
        {"0", TieValue{-1}},
        {"99999999999", TieValue{2147483646}},
        {"9999999999999999999", Unrecognised{}},
        {"٣", Unrecognised{}},
        {"hello", Unrecognised{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(classify(QString::fromUtf8(c.line)), c.kind) << c.line;
}

TEST(ExtronSIS, ErrorMeanings)
{
    EXPECT_EQ(ExtronSIS::errorMeaning(QStringLiteral("E01")),
              QStringLiteral("that input number is out of range"));
    EXPECT_EQ(ExtronSIS::errorMeaning(QStringLiteral("E26")),
              QStringLiteral("it has as many connections as it accepts"));
    // A code without its own sentence still gets a general one.
    EXPECT_EQ(ExtronSIS::errorMeaning(QStringLiteral("E99")), QStringLiteral("it refused that command"));
    EXPECT_FALSE(ExtronSIS::isErrorCode(QStringLiteral("E")));
    EXPECT_FALSE(ExtronSIS::isErrorCode(QStringLiteral("E1a")));
}

// Each chunk is looked at for the prompt only where it is new: a device trickling a long
// unended line one byte at a time costs what the line costs, not its square.
TEST(ExtronSISLineReader, ByteByByteLineCostsLinearTime)
{
    ExtronSISLineReader reader;
    // CPU time of this thread, so other load on the machine counts for little.
    const double start = TestSupport::threadCpuMs();
    for (int i = 0; i < 20'000; ++i)
        EXPECT_TRUE(reader.ingest(QByteArrayView("y", 1)).isEmpty());
    EXPECT_LT(TestSupport::threadCpuMs() - start, 500.0); // 5.5 s when every chunk decoded the rest
    EXPECT_LE(reader.pendingSize(), ExtronSISLineReader::maxPending);
}

TEST(ExtronSISLineReader, LinesAtCarriageReturnOrLineFeed)
{
    ExtronSISLineReader reader;
    EXPECT_TRUE(reader.ingest("Out2 In").isEmpty());
    // The held "Out2 In" is joined to the new bytes. CR and LF each end a line, so the empty line
    // between them is dropped, as is the one holding only invalid UTF-8; outer spaces are trimmed.
    EXPECT_EQ(reader.ingest(" 5 Vid\r\n  V8X4 A8X4 \n\xff\xfe\rQik\r"),
              (QStringList{"Out2 In 5 Vid", "V8X4 A8X4", "Qik"}));
    EXPECT_EQ(reader.pendingSize(), 0);
}

// The prompt is "Password:" opening a line; it is found where it completes, whether its line has
// ended or not, and the rest of its line is dropped. "password" anywhere else is text, and its
// line is read whole. The same bytes read the same however they are split.
TEST(ExtronSISLineReader, PasswordPromptIsFoundWhereverTheLineIsCut)
{
    // In the last row the line is 4090 + 8 = 4098 bytes long and yields nothing, yet the line
    // after it is still read.
    const struct {
        QByteArray stream;
        QStringList read;
    } cases[] = {
        {"\r\nPassword:", {"Password:"}},
        {" \tPassword: x\r\nQik\r\n", {"Password:", "Qik"}},
        {"Passwor\r\nPassword\r\npassword:\r\n", {"Passwor", "Password", "password:"}},
        {"Enter passWORD: x\r\nQik\r\n", {"Enter passWORD: x", "Qik"}},
        {"V16X16 A16X16\r\nLogin password accepted\r\nQik\r\n",
         {"V16X16 A16X16", "Login password accepted", "Qik"}},
        {QByteArray(4090, 'x') + "password\r\nQik\r\n", {"Qik"}},
    };
    for (const auto &c : cases) {
        // One byte and five bytes both cut inside the prompt word; the full size delivers
        // everything in one call.
        for (qsizetype chunk : {qsizetype{1}, qsizetype{5}, c.stream.size()}) {
            ExtronSISLineReader reader;
            QStringList read;
            for (qsizetype at = 0; at < c.stream.size(); at += chunk)
                read << reader.ingest(
                    QByteArrayView(c.stream).sliced(at, std::min(chunk, c.stream.size() - at)));
            EXPECT_EQ(read, c.read) << c.stream.left(40).constData() << " in chunks of " << chunk;
            EXPECT_LE(reader.pendingSize(), ExtronSISLineReader::maxPending);
        }
    }
}

} // namespace
