// The pure deck tables: value decoders, model profiles, timecode helpers, the bare-token rule
// and the Ki Pro parameter list.
#include "drivers/deck/HyperDeckConfig.h"
#include "drivers/deck/HyperDeckModel.h"
#include "drivers/deck/KiProConfig.h"
#include "drivers/deck/RecordPrefixWatch.h"
#include "drivers/deck/SharedTimecode.h"
#include "drivers/deck/TimecodeClock.h"
#include "erase/HyperDeckFormatter.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using HyperDeckConfig::Clip;
using HyperDeckConfig::Transport;

TEST(HyperDeckConfig, ClipListRoundTripsAndSkipsBrokenLines)
{
    const QList<Clip> clips{{1, "A.mov", "00:00:00:00", "00:00:10:00"},
                            {2, "B.mov", "00:00:10:00", "00:00:05:00"}};
    const QString text = HyperDeckConfig::encodeClips(clips);
    EXPECT_EQ(text, "1\tA.mov\t00:00:00:00\t00:00:10:00\n2\tB.mov\t00:00:10:00\t00:00:05:00");
    EXPECT_EQ(HyperDeckConfig::decodeClips(text), clips);
    EXPECT_EQ(HyperDeckConfig::encodeClips({}), QString());

    const QList<Clip> decoded =
        HyperDeckConfig::decodeClips(QStringLiteral("x\ta\tb\tc\n1\tonly\tthree\n\n+4\tA\t\t\n\n"));
    EXPECT_EQ(decoded, (QList<Clip>{{4, "A", "", ""}}));
    EXPECT_TRUE(HyperDeckConfig::decodeClips(std::nullopt).isEmpty());
}

// The parser reads a deck's clip list into a text with room set aside for all of it: the longest
// list a reply carries stays in that room, never moved to one twice its size.
TEST(HyperDeckConfig, AClipListStaysInTheRoomSetAsideForIt)
{
    QList<Clip> clips;
    qsizetype length = 0;
    for (qint64 id = 1; id <= 10'000; ++id) {
        clips.append(
            {id, QStringLiteral("Clip %1 ").arg(id).leftJustified(80, u'x'), "00:00:00:00", "00:00:10:00"});
        length += QString::number(id).size() + 80 + 2 * 11 + 4;
    }
    QString text;
    text.reserve(length);
    const qsizetype room = text.capacity();
    for (const Clip &clip : clips)
        HyperDeckConfig::appendClip(text, clip);
    EXPECT_EQ(HyperDeckConfig::decodeClips(text), clips);
    EXPECT_EQ(text.capacity(), room);
}

TEST(HyperDeckConfig, WordsAreExactAndLinesTrimmed)
{
    EXPECT_EQ(HyperDeckConfig::transport(u"record"), Transport::record);
    EXPECT_EQ(HyperDeckConfig::transport(u"Play"), std::nullopt);
    EXPECT_EQ(HyperDeckConfig::slotStatus(u"mounted "), std::nullopt);
    EXPECT_EQ(HyperDeckConfig::rosterWord(Transport::preview), "Ready");
    EXPECT_EQ(HyperDeckConfig::rosterWord(Transport::record), "Recording");
    EXPECT_EQ(HyperDeckConfig::lines(QStringLiteral("  a \n\n\t\n b")), (QStringList{"a", "b"}));
}

TEST(HyperDeckConfig, FileFormatChoicesFollowTheModel)
{
    EXPECT_EQ(HyperDeckConfig::fileFormatChoices(QStringLiteral("HyperDeck Studio 4K Pro")).listed.size(),
              24);
    EXPECT_EQ(HyperDeckConfig::fileFormatChoices(QStringLiteral("HyperDeck Extreme 8K HDR")).listed.size(),
              24);
    EXPECT_EQ(HyperDeckConfig::fileFormatChoices(std::nullopt).listed.size(), 24);
    const HyperDeckConfig::FileFormatChoices plus =
        HyperDeckConfig::fileFormatChoices(QStringLiteral("HyperDeck Studio HD Plus"));
    EXPECT_EQ(plus.listed, HyperDeckConfig::fileFormatsOnEveryModel());
    EXPECT_EQ(plus.unlisted.size(), 10);

    const QList<HyperDeckConfig::FileFormatFamily> families = plus.families();
    ASSERT_EQ(families.size(), 3);
    EXPECT_EQ(families[0].name, "ProRes");
    EXPECT_EQ(families[0].formats.size(), 4);
    EXPECT_EQ(families[1].name, "H.264");
    EXPECT_EQ(families[2].name, "DNxHD");
    EXPECT_EQ(families[2].formats.size(), 6);
    EXPECT_EQ(HyperDeckConfig::fileFormatLabel("QuickTimeDNxHR_LB"), "DNxHR LB (QuickTime)");
    EXPECT_EQ(HyperDeckConfig::fileFormatLabel("Unknown"), "Unknown");
}

TEST(HyperDeckConfig, SizesAndRecordingTimes)
{
    const struct {
        const char *seconds;
        std::optional<QString> text;
    } times[] = {{"14400", "4h 0m"},  {"3599", "59m"},      {"59", "0m"},           {"90061", "25h 1m"},
                 {"0", std::nullopt}, {"-5", std::nullopt}, {"12.5", std::nullopt}, {"", std::nullopt}};
    for (const auto &row : times)
        EXPECT_EQ(HyperDeckConfig::formatRecordingTime(QString::fromLatin1(row.seconds)), row.text)
            << row.seconds;
    EXPECT_EQ(HyperDeckConfig::formatBytes(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(HyperDeckConfig::formatBytes(QString()), std::nullopt);
    const QString terabyte =
        HyperDeckConfig::formatBytes(QStringLiteral("1000000000000")).value_or(QString());
    EXPECT_TRUE(terabyte.contains(u"TB")) << terabyte.toStdString();
    const QString small = HyperDeckConfig::formatBytes(QStringLiteral("5000000")).value_or(QString());
    EXPECT_TRUE(small.contains(u"GB")) << small.toStdString();
    // Only gigabytes and terabytes: sizes past a thousand terabytes still read in terabytes.
    const QLocale locale;
    const std::pair<const char *, QString> units[] = {
        {"999999999999", locale.toString(1000.0, 'f', 1) + QStringLiteral(" GB")},
        {"1500000000000", locale.toString(1.5, 'f', 1) + QStringLiteral(" TB")},
        {"2000000000000000", locale.toString(2000.0, 'f', 1) + QStringLiteral(" TB")},
        {"9223372036854775807", locale.toString(9223372.036854775807, 'f', 1) + QStringLiteral(" TB")},
    };
    for (const auto &[count, text] : units)
        EXPECT_EQ(HyperDeckConfig::formatBytes(QString::fromLatin1(count)), text) << count;
    // A negative count reads as its positive counterpart with a minus sign, the most negative
    // one included, which has no counterpart of its own.
    const std::pair<const char *, const char *> signs[] = {
        {"-1500000000", "1500000000"},
        {"-5000000", "5000000"},
        {"-9223372036854775808", "9223372036854775807"},
        {"-9223372036854775807", "9223372036854775807"},
    };
    for (const auto &[negative, positive] : signs)
        EXPECT_EQ(HyperDeckConfig::formatBytes(QString::fromLatin1(negative)),
                  QLocale().negativeSign() + *HyperDeckConfig::formatBytes(QString::fromLatin1(positive)))
            << negative;
}

TEST(HyperDeckModel, LongestNameMatchesAnywhereInTheReport)
{
    const struct {
        std::optional<QString> reported;
        std::optional<QString> product;
    } rows[] = {{" HyperDeck Studio HD Plus ", "HyperDeck Studio HD Plus"},
                {"HYPERDECK STUDIO HD PLUS", "HyperDeck Studio HD Plus"},
                {"Blackmagic HyperDeck Extreme 4K HDR", "HyperDeck Extreme 4K HDR"},
                {"HyperDeck Shuttle HD Mk II", "HyperDeck Shuttle HD"},
                {"HyperDeck Studio HD", std::nullopt},
                {"", std::nullopt},
                {std::nullopt, std::nullopt}};
    for (const auto &row : rows) {
        const std::optional<HyperDeckModel> found = HyperDeckModel::profile(row.reported);
        EXPECT_EQ(found ? std::optional(found->productName) : std::nullopt, row.product);
    }
    EXPECT_EQ(HyperDeckModel::profile(QStringLiteral("HyperDeck Shuttle 4K Pro"))->portDescription(),
              "10Gb/s port (negotiates 1Gb/s or 10Gb/s)");
    EXPECT_EQ(HyperDeckModel::profile(QStringLiteral("HyperDeck Studio 4K Pro"))->portDescription(),
              "10Gb/s port");
}

TEST(TimecodeClock, RunsOnForTwoSecondsWhileRolling)
{
    const QDateTime at(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC);
    const TimecodeClock clock{QStringLiteral("00:00:10:00"), at, 25};
    EXPECT_EQ(clock.display(at.addMSecs(1000), true), "00:00:11:00");
    EXPECT_EQ(clock.display(at.addMSecs(1999), true), "00:00:11:24");
    EXPECT_EQ(clock.display(at.addMSecs(2000), true), "00:00:10:00");
    EXPECT_EQ(clock.display(at.addMSecs(1000), false), "00:00:10:00");
    EXPECT_EQ(clock.display(at.addMSecs(-5000), true), "00:00:10:00");

    EXPECT_EQ(TimecodeClock::format(25LL * 86400, 25), "00:00:00:00");
    EXPECT_EQ(TimecodeClock::format(100, 0), "--:--:--:--");
    EXPECT_EQ(TimecodeClock::totalFrames("00:00:10", 25), std::nullopt);
    EXPECT_EQ(TimecodeClock::totalFrames("00:00:10:xx", 25), std::nullopt);
    EXPECT_EQ(TimecodeClock::totalFrames("100:00:00:00", 25), std::nullopt);
    EXPECT_EQ(TimecodeClock::totalFrames("00::00:10:05", 25), 255);
}

TEST(TimecodeClock, FrameRateFromTheVideoFormat)
{
    const struct {
        std::optional<QString> format;
        std::optional<int> rate;
    } rows[] = {{"1080p25", 25},
                {"2160p2997", 30},
                {"720p60", 60},
                {"1080i50", 25},
                {"1080i5994", 30},
                {"1080p23976", 24},
                {"1080p23.98", std::nullopt},
                {"NTSC", std::nullopt},
                {std::nullopt, std::nullopt}};
    for (const auto &row : rows)
        EXPECT_EQ(TimecodeClock::frameRateFrom(row.format), row.rate)
            << row.format.value_or("none").toStdString();
}

TEST(SharedTimecode, AgreesWithinASecondAcrossMidnight)
{
    using SharedTimecode::Report;
    EXPECT_EQ(SharedTimecode::agreed({{"23:59:59:10", 0.1}, {"00:00:00:05", 0.2}}), "00:00:00");
    EXPECT_EQ(SharedTimecode::agreed({{"10:00:00:00", 0}, {"10:00:02:00", 0}}), std::nullopt);
    EXPECT_EQ(SharedTimecode::agreed({{"10:00:00:00", 0}, {"10:00:00:00", 3.5}}), std::nullopt);
    EXPECT_EQ(SharedTimecode::agreed({{"10:00:00;12", 0}, {"10:00:01:00", 0}}), "10:00:01");
    EXPECT_EQ(SharedTimecode::agreed({{"10:00:00:00", 0}}), std::nullopt);
    EXPECT_EQ(SharedTimecode::agreed({{"10:00:00:00", 0}, {"garbage", 0}}), std::nullopt);
}

TEST(HyperDeckFormatter, BareTokenStandsAloneOnItsLine)
{
    const struct {
        const char *reply;
        std::optional<QString> token;
    } rows[] = {
        {"216 format ready\n123abc", "123abc"},        {"216 format ready:\n  tok-EN_1  \n", "tok-EN_1"},
        {"216 format ready:\nslot id: 1\nabc", "abc"}, {"102 unsupported\nabcdef", std::nullopt},
        {"216 format ready\nab", std::nullopt},        {"216 format ready\nabc\ndef", std::nullopt},
        {"216 format ready\nab cd", std::nullopt},     {"format ready\nabcdef", std::nullopt}};
    for (const auto &row : rows)
        EXPECT_EQ(HyperDeckFormatter::bareToken(QString::fromLatin1(row.reply)), row.token) << row.reply;
}

TEST(RecordPrefixWatch, NamesBothPrefixes)
{
    const RecordPrefixWatch::Warning warning = RecordPrefixWatch::warning("OLD", "NEW");
    EXPECT_TRUE(warning.reason.startsWith("It is recording as OLD, and this app would name it NEW. "));
    EXPECT_TRUE(warning.detail.startsWith("Stop the take"));
}

namespace {

QByteArray nested(int levels, const QByteArray &inner)
{
    QByteArray text = inner;
    for (int i = 0; i < levels; ++i)
        text = (i % 2 == 0) ? QByteArray("[" + text + "]") : QByteArray("{\"k\":" + text + "}");
    return text;
}

} // namespace

TEST(KiProConfig, DescriptorsAreFoundWhereverTheySit)
{
    const auto found = KiProConfig::descriptors(
        R"({"params": [{"param_id": "eParamID_TransportCommand", "param_name": "Transport Command",
            "enum_values": [{"value": 1, "text": "Play Command"}, {"value": "4 ", "text": "Stop Command"},
                            {"value": "two", "text": "Two"}, {"value": 2.9, "text": 7}]},
            {"param_id": "SysName"}, {"param_id": "eParamID_X", "enum_values": [{"value": 1, "text": "A"}, "B"]}]})");
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2);
    const KiProConfig::Descriptor command = found->value("eParamID_TransportCommand");
    EXPECT_EQ(command.label, "Transport Command");
    EXPECT_EQ(command.type, QString());
    EXPECT_EQ(command.enumValues,
              (QList<KiProConfig::EnumValue>{{1, "Play Command"}, {4, "Stop Command"}, {2, "7"}}));
    EXPECT_TRUE(found->value("eParamID_X").enumValues.isEmpty());

    const QByteArray descriptor = R"({"param_id": "eParamID_Deep"})";
    EXPECT_EQ(KiProConfig::descriptors(nested(7, descriptor))->size(), 1);
    EXPECT_EQ(KiProConfig::descriptors(nested(8, descriptor))->size(), 0);
    EXPECT_EQ(KiProConfig::descriptors("[]")->size(), 0);
    EXPECT_EQ(KiProConfig::descriptors("\"text\"")->size(), 0);
    EXPECT_FALSE(KiProConfig::descriptors("not json"));
}

// A list too long to read whole is read a part at a time and finds what a whole read finds, in
// each shape a unit may give it, with brackets, commas and quotes inside its texts; only the
// wanted descriptors are kept, every one is counted, and a list that does not close is none.
TEST(KiProConfig, ALongListIsReadAPartAtATimeKeepingTheWantedDescriptors)
{
    QByteArray entries;
    int count = 0;
    while (entries.size() <= 2 * KiProConfig::wholeReadLimit) {
        entries += (count ? "," : "") + QByteArray(R"({"param_id": "eParamID_P)") +
            QByteArray::number(count) +
            R"(", "param_name": "P, [x]\" {y}", "enum_values": [{"value": 1, "text": "A"}]})";
        ++count;
    }
    const auto seventh = [](const QString &id) { return id == QStringLiteral("eParamID_P7"); };
    const QByteArrayList lists{"{\"descriptors\": [" + entries + "]}", "[" + entries + "]",
                               "{\"a\": 1, \"b\": [" + entries + "], \"c\": \"}]\"}"};
    for (const QByteArray &list : lists) {
        const auto found = KiProConfig::descriptors(list, seventh);
        ASSERT_TRUE(found) << list.left(40).toStdString();
        EXPECT_EQ(found->described, count);
        ASSERT_EQ(found->kept.size(), 1);
        EXPECT_EQ(found->kept.value(QStringLiteral("eParamID_P7")).label, QStringLiteral("P, [x]\" {y}"));
        EXPECT_EQ(KiProConfig::descriptors(list)->size(), count);
    }
    EXPECT_FALSE(KiProConfig::descriptors(QByteArray("[" + entries), seventh));
    EXPECT_FALSE(KiProConfig::descriptors(QByteArray("[" + entries + "]]"), seventh));
}

// A descriptor that alone passes the bound of a whole read is not read, but it is counted and
// named, at the top of the list or inside it.
TEST(KiProConfig, ADescriptorPastTheWholeReadBoundIsNamed)
{
    QByteArray values;
    while (values.size() <= KiProConfig::wholeReadLimit)
        values += R"({"value": 1, "text": "A"},)";
    const QByteArray big = R"({"param_id": "eParamID_Big", "enum_values": [)" + values + R"({"value": 2}]})";
    const QByteArray list = "[" + big + R"(, {"param_id": "eParamID_Small"}])";
    for (const QByteArray &document : {big, list}) {
        const auto found = KiProConfig::descriptors(document, {});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->overlong, QStringList{QStringLiteral("eParamID_Big")});
        EXPECT_FALSE(found->kept.contains(QStringLiteral("eParamID_Big")));
        EXPECT_EQ(found->described, document == big ? 1 : 2);
    }
}

// Numbers a 64-bit value cannot hold are passed over like any other unusable value.
TEST(KiProConfig, EnumNumbersOutsideSixtyFourBitsArePassedOver)
{
    const auto found = KiProConfig::descriptors(
        R"([{"param_id": "eParamID_Wide", "enum_values": [{"value": 9223372036854775808, "text": "Two to the 63"},
            {"value": 1e300, "text": "Huge"}, {"value": -9.3e18, "text": "Below"},
            {"value": 9223372036854774784, "text": "Top"}, {"value": -9223372036854775808, "text": "Bottom"}]}])");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value("eParamID_Wide").enumValues,
              (QList<KiProConfig::EnumValue>{{9223372036854774784, "Top"},
                                             {std::numeric_limits<qint64>::min(), "Bottom"}}));
}

TEST(KiProConfig, ReadingsAndCommands)
{
    using KiProConfig::Command;
    using KiProConfig::Reading;
    EXPECT_EQ(KiProConfig::reading(R"({"name": "eParamID_Y", "value": "3"})", QStringLiteral("eParamID_X")),
              std::nullopt);
    EXPECT_EQ(KiProConfig::reading(R"({"value": "3"})", QStringLiteral("eParamID_X")), (Reading{"3", ""}));
    EXPECT_EQ(KiProConfig::reading(R"({"value": 1, "value_name": "Play Command"})", std::nullopt),
              (Reading{"1", "Play Command"}));
    EXPECT_EQ(KiProConfig::reading(R"({"value": true})", std::nullopt), (Reading{"1", ""}));
    EXPECT_EQ(KiProConfig::reading(R"({"value": 2.5})", std::nullopt), (Reading{"2.5", ""}));
    const struct {
        const char *json;
        const char *text;
    } numbers[] = {{R"({"value": 100000})", "100000"},
                   {R"({"value": 1e6})", "1000000"},
                   {R"({"value": 123456789012})", "123456789012"},
                   {R"({"value": -250000})", "-250000"},
                   {R"({"value": 0})", "0"},
                   {R"({"value": 123456.5})", "123456.5"}};
    for (const auto &row : numbers)
        EXPECT_EQ(KiProConfig::reading(row.json, std::nullopt), (Reading{row.text, ""})) << row.json;
    EXPECT_EQ(KiProConfig::reading("[1, 2]", std::nullopt), std::nullopt);
    EXPECT_EQ(KiProConfig::reading("ok", std::nullopt), std::nullopt);

    EXPECT_EQ(KiProConfig::transport(" Recording "), HyperDeckConfig::Transport::record);
    EXPECT_EQ(KiProConfig::transport("PAUSED"), HyperDeckConfig::Transport::stopped);
    EXPECT_EQ(KiProConfig::transport("Playing Forward"), HyperDeckConfig::Transport::play);
    EXPECT_EQ(KiProConfig::transport("Reverse"), std::nullopt);

    const struct {
        const char *verb;
        std::optional<Command> command;
    } verbs[] = {{"play:true:false", Command::play},
                 {"record", Command::record},
                 {"record:", std::nullopt},
                 {"shuttle:+200", Command::fastForward},
                 {"shuttle:-5", Command::fastReverse},
                 {"shuttle: 50", std::nullopt},
                 {"shuttle:0", std::nullopt},
                 {"goto:clip:+1", Command::nextClip},
                 {"goto:clip:+2", std::nullopt},
                 {"Play", std::nullopt}};
    for (const auto &row : verbs)
        EXPECT_EQ(KiProConfig::command(QString::fromLatin1(row.verb)), row.command) << row.verb;

    KiProConfig::Descriptor list{"eParamID_TransportCommand", "", "", {{9, " Next Clip "}}};
    EXPECT_EQ(KiProConfig::wireValue(Command::nextClip, list), 9);
    list.enumValues = {{9, "Next clip"}, {8, "Next Clip"}};
    EXPECT_EQ(KiProConfig::wireValue(Command::nextClip, list), std::nullopt);
    EXPECT_EQ(KiProConfig::wireValue(Command::play, std::nullopt), std::nullopt);

    EXPECT_EQ(KiProConfig::refusal("::identify:true"), "Flashing a Ki Pro's front panel");
    EXPECT_EQ(KiProConfig::refusal(""), "That command on a Ki Pro");
    EXPECT_EQ(KiProConfig::refusal("format:prepare:1/exFAT"), "Erasing a Ki Pro's media");
}
