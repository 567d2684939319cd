#include "drivers/router/quartz/QuartzMessage.h"
#include "drivers/router/quartz/QuartzLineReader.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using namespace QuartzMessage;

TEST(QuartzMessage, SentLines)
{
    EXPECT_EQ(wireLine(setLine(2, 4)), QByteArray(".SV5,3\r"));
    EXPECT_EQ(wireLine(interrogateLine(0)), QByteArray(".IV1\r"));
    EXPECT_EQ(interrogateLine(2), QStringLiteral(".IV3"));
}

TEST(QuartzMessage, ReadLines)
{
    const struct {
        const char *line;
        Line read;
    } cases[] = {
        {".AV5,3", Crosspoint{4, 2}},
        {".UV5,4", Crosspoint{4, 3}},
        {".UVA5,4", Crosspoint{4, 3}},
        {".A5,4", Crosspoint{4, 3}},
        {".UA5,4", Ignored{}},
        {".AV5,,3", Crosspoint{4, 2}},
        {".AV 5 , 3", Crosspoint{4, 2}},
        {".AV5,3,1", Ignored{}},
        {".AV0,3", Ignored{}},
        {".AVx,3", Ignored{}},
        {".AV4095,4095", Crosspoint{4094, 4094}},
        {".AV4096,3", Ignored{}}, // past the protocol's 12-bit port numbers
        {".AV5,99999999999", Ignored{}},
        {".AV5,99999999999999999999", Ignored{}},
        {".AV", Ignored{}},
        {"?", Refusal{}},
        {"?ERR", Refusal{}},
        {".E", Refusal{}},
        {".SV5,3", Ignored{}},
        {"hello", Ignored{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(QString::fromUtf8(c.line)), c.read) << c.line;
}

TEST(QuartzLineReader, LineEndingsAndSplits)
{
    QuartzLineReader reader;
    EXPECT_TRUE(reader.ingest(".AV5,").isEmpty());
    EXPECT_EQ(reader.ingest("3\r\n\t.UV1,2 \n?\r"), (QStringList{".AV5,3", ".UV1,2", "?"}));
    EXPECT_EQ(reader.pendingSize(), 0);
}

TEST(QuartzLineReader, SetLinesReadBackAsCrosspoints)
{
    QRandomGenerator random(9);
    QuartzLineReader reader;
    for (int i = 0; i < 300; ++i) {
        const int source = random.bounded(QuartzMessage::portLimit);
        const int destination = random.bounded(QuartzMessage::portLimit);
        const QString answer = QStringLiteral(".A") + setLine(source, destination).mid(2);
        const QStringList lines = reader.ingest(wireLine(answer));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(read(lines[0]), Line(Crosspoint{destination, source}));
    }
}

} // namespace
