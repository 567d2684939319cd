// The image processor panel's readings as tables: identity facts, input, output and aux rows,
// the sent lines and the preset recall values.
#include "ui/devices/ImageProRules.h"

#include <gtest/gtest.h>

namespace {

using namespace ImageProRules;

ImageProConfig unit(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    ImageProConfig made;
    for (const auto &[key, value] : pairs)
        made.raw.insert(QStringLiteral("imagePro.") + QString::fromUtf8(key), QString::fromUtf8(value));
    return made;
}

// A missing part and an empty part are dropped alike, so the separator stands only between parts
// that have text. When nothing is left the result is nullopt, not an empty string, which lets a
// caller tell "no reading" from a reading.
TEST(ImageProRules, JoinedDropsMissingAndEmptyParts)
{
    EXPECT_EQ(joined({}, " · "), std::nullopt);
    EXPECT_EQ(joined({std::nullopt, QString()}, " · "), std::nullopt);
    EXPECT_EQ(joined({"a", std::nullopt, "", "b"}, ", "), "a, b");
}

TEST(ImageProRules, IdentityFacts)
{
    // The values and tips line up by position with the facts identityFacts() returns: model,
    // network, cards, power, auto take. A new or moved fact shifts both lists in every row.
    struct Case {
        ImageProConfig config;
        QStringList values; // "—" for a fact the unit did not report
        QStringList tips;
    };
    // The fourth tip is this same note in every row, whether or not a supply code was reported.
    const QString psu = psuNote();
    // An empty string is not handled the same way everywhere: an empty version or slot type is
    // dropped, but an empty psu1 still gives "PSU code " and an empty autoTake gives "" instead of
    // the dash. Auto take reads 1 as On and 0 as Off and passes other text through, so "2" stays
    // "2". The slot.ids list sets both order and membership: "3,1" puts Output before Input Ready,
    // and slot 4 is left out although it has a type.
    const Case cases[] = {
        {{}, {"—", "—", "—", "—", "—"}, {"", "", "", psu, ""}},
        {unit({{"frame.type", "ImagePRO-4K"}, {"frame.version", ""}, {"frame.autoTake", "1"}}),
         {"ImagePRO-4K", "—", "—", "—", "On"},
         {"ImagePRO-4K", "", "", psu, "On"}},
        {unit({{"frame.ip", "10.0.0.9"},
               {"frame.dhcpModeName", "Static"},
               {"frame.mac", "aa:bb"},
               {"frame.autoTake", "0"},
               {"power.psu2", "3"}}),
         {"—", "10.0.0.9 · Static", "—", "PSU 2 code 3", "Off"},
         {"", "MAC aa:bb", "", psu, "Off"}},
        {unit({{"slot.ids", "3,1"},
               {"slot.3.type", "Output"},
               {"slot.1.type", "Input"},
               {"slot.1.status", "Ready"},
               {"slot.4.type", "Unlisted"},
               {"power.psu1", "1"},
               {"power.psu2", "2"},
               {"frame.autoTake", "2"}}),
         {"—", "—", "Output, Input Ready", "PSU codes 1 · 2", "2"},
         {"", "", "Output, Input Ready", psu, "2"}},
        {unit({{"slot.ids", "0"}, {"slot.0.type", ""}, {"power.psu1", ""}, {"frame.autoTake", ""}}),
         {"—", "—", "—", "PSU code ", ""},
         {"", "", "", psu, ""}},
    };
    for (const Case &c : cases) {
        QStringList values;
        QStringList tips;
        for (const Fact &fact : identityFacts(c.config)) {
            // The dash replaces only nullopt, so a fact whose value is an empty string still
            // compares as "" and the two cases stay apart in the table.
            values.append(fact.value.value_or("—"));
            tips.append(factTip(fact));
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(tips, c.tips);
    }
    // An empty configuration still yields all five facts, so the labels can be checked without any
    // reading. The spoken label is a separate field because the shown one is in capitals.
    const QList<Fact> facts = identityFacts({});
    QStringList spoken;
    for (const Fact &fact : facts)
        spoken.append(fact.label + "=" + fact.spokenLabel);
    EXPECT_EQ(
        spoken,
        (QStringList{"MODEL=Model", "NETWORK=Network", "CARDS=Cards", "POWER=Power", "AUTO TAKE=Auto Take"}));
}

TEST(ImageProRules, InputRows)
{
    const ImageProConfig config = unit({
        {"input.1.sync", "Good"},
        {"input.1.video", "Valid"},
        {"input.1.name", "SDI 1"},
        {"input.2.sync", "None"},
        {"input.2.video", "No Sync"},
        {"input.2.format", "1080p50"},
        {"input.3.sync", "good"},
        {"input.4.video", "Invalid"},
        {"input.5.sync", ""},
    });
    // The flag is true only in the row with sync "Good" and video "Valid". Input 3 has lower-case
    // "good" and no video and stays false, with its sync text shown as received. Input 5 has an
    // empty sync and reads as a dash, just like input 0, which has no keys at all.
    const struct {
        qint64 n;
        InputRow row;
    } cases[] = {
        {1, {"SDI 1", "Good · Valid", true, std::nullopt}},
        {2, {"Input 2", "None · No Sync", false, "1080p50"}},
        {3, {"Input 3", "good", false, std::nullopt}},
        {4, {"Input 4", "Invalid", false, std::nullopt}},
        {5, {"Input 5", "—", false, std::nullopt}},
        {0, {"Input 0", "—", false, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inputRow(config, c.n), c.row) << c.n;
    // Text with no number in it gives an empty list, not a list holding zeros.
    for (const char *ids : {"", "x,y", ",,"})
        EXPECT_TRUE(unit({{"input.ids", ids}}).intList("imagePro.input.ids").isEmpty()) << ids;
    // Entries that are not numbers are skipped one by one: "1,x,,2" keeps 1 and 2 in their order.
    EXPECT_EQ(unit({{"output.ids", "1,x,,2"}}).intList("imagePro.output.ids"), (QList<qint64>{1, 2}));
}

TEST(ImageProRules, NamesAndTheAuxSentLines)
{
    const ImageProConfig config = unit({
        {"output.1.name", "Wall"},
        {"aux.1.name", "Confidence"},
        {"aux.1.sent", "Camera"},
        {"source.5.name", "Laptop"},
        {"aux.1.patternSent", "13"},
        {"aux.2.patternSent", "0"},
        {"aux.3.patternSent", "21"},
        {"aux.4.patternSent", "bars"},
    });
    EXPECT_EQ(outputName(config, 1), "Wall");
    EXPECT_EQ(outputName(config, 2), "Output 2");
    EXPECT_EQ(auxName(config, 1), "Confidence");
    EXPECT_EQ(auxName(config, 3), "Aux 3");
    EXPECT_EQ(sourceTitle(config, 5), "Laptop");
    EXPECT_EQ(sourceTitle(config, 6), "Source 6");
    EXPECT_EQ(auxSentLine(config, 1), "Sent: Camera — the unit doesn’t report aux sources");
    EXPECT_EQ(auxSentLine(config, 2), std::nullopt);

    // The aux name in the tip comes from the argument, not from the configuration, so the caller
    // passes the name it shows.
    EXPECT_EQ(sentPattern(config, 1, "Confidence"),
              (SentPattern{"Sent: SMPTE Bars", true, "Last sent to Confidence",
                           "SMPTE Bars, sent by this panel and not reported back"}));
    // Zero is a pattern value of its own, Off: it still gives a line, but without the warning.
    EXPECT_EQ(sentPattern(config, 2, "Aux 2")->text, "Sent: Off");
    EXPECT_FALSE(sentPattern(config, 2, "Aux 2")->warning);
    // Three different causes end in no line: 21 is a number that gives no pattern, "bars" is not a
    // number, and aux 5 has no key.
    EXPECT_EQ(sentPattern(config, 3, "Aux 3"), std::nullopt);
    EXPECT_EQ(sentPattern(config, 4, "Aux 4"), std::nullopt);
    EXPECT_EQ(sentPattern(config, 5, "Aux 5"), std::nullopt);
}

TEST(ImageProRules, TheConfirmationNamesWhatWasPicked)
{
    // The identity joins the aux number and the pattern number, 2 and 13, so another pattern on
    // the same aux is a different pending request. Title and message use the two names instead.
    const PendingPattern pending{2, "Confidence", {13, "SMPTE Bars"}};
    EXPECT_EQ(pending.identity(), "2:13");
    EXPECT_EQ(confirmTitle(pending), "Put SMPTE Bars on Confidence?");
    EXPECT_EQ(confirmMessage(pending),
              "This replaces whatever Confidence is putting out with a test pattern. The ImagePRO doesn’t "
              "report pattern state, so nothing but this panel’s own record will say it’s up.");
}

TEST(ImageProRules, PresetsAndTheirSentLine)
{
    // Exactly two parts around one colon read as preset and target. Only "pgm" means program here;
    // "live" falls to preview like "pvw". One part or three are quoted whole with a shorter
    // sentence.
    const struct {
        const char *sent; // nullptr: no key
        std::optional<QString> text;
    } lines[] = {
        {nullptr, std::nullopt},
        {"12:pgm", "Sent: preset 12 to program — recalls aren’t readable back"},
        {"12:pvw", "Sent: preset 12 to preview — recalls aren’t readable back"},
        {"12:live", "Sent: preset 12 to preview — recalls aren’t readable back"},
        {"12", "Sent: 12 — not readable back"},
        {"1:2:3", "Sent: 1:2:3 — not readable back"},
    };
    for (const auto &line : lines) {
        // The null case gets a configuration without the key. Passing it through unit() would
        // store the key with an empty value, which is a different input.
        const ImageProConfig config = line.sent ? unit({{"preset.sent", line.sent}}) : ImageProConfig{};
        EXPECT_EQ(presetSentText(config), line.text) << (line.sent ? line.sent : "none");
    }
    // The number is kept as text when it reads as one; "x" is dropped, so preset 8 has only its
    // fallback name.
    const ImageProConfig config =
        unit({{"preset.7.name", "Wide"}, {"preset.7.sno", "12"}, {"preset.8.sno", "x"}});
    EXPECT_EQ(presetRow(config, 7), (PresetRow{"Wide", "12"}));
    EXPECT_EQ(presetRow(config, 8), (PresetRow{"Preset 8", std::nullopt}));
    // The value written for a recall ends in 0 or 1, unlike the "pgm" and "pvw" of the preset.sent
    // record read above.
    EXPECT_EQ(recallValue("12", false), "12:0");
    EXPECT_EQ(recallValue("12", true), "12:1");
}

} // namespace
