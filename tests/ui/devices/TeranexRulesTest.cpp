// The converter panel's readings and picks, as tables.
#include "ui/devices/TeranexRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace TeranexRules;
using Tone = LampLook::Tone;

// Keys join a block's name and a field's name with a slash, as in "GENLOCK/Type". A reading left
// out of the list is simply absent from the map, which the tests use for a device that has not
// reported it.
TeranexConfig teranexMap(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    TeranexConfig config;
    for (const auto &[key, value] : pairs)
        config.values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return config;
}

// Flattens the lamps into title:tone:detail in the order frontLamps gives them, so one comparison
// covers order, tone and wording. The tone is printed as its enum number, so reordering Tone's
// enumerators changes the expected strings.
QString lampsOf(const TeranexConfig &config)
{
    QStringList shown;
    for (const TeranexRules::NamedLamp &lamp : frontLamps(config))
        shown.append(
            QStringLiteral("%1:%2:%3").arg(lamp.title).arg(int(lamp.look.tone)).arg(lamp.look.detail));
    return shown.join(QLatin1Char(' '));
}

TEST(TeranexRules, FrontPanelLamps)
{
    // With nothing reported the lamps are still all listed. A lamp with an empty detail ends in
    // its colon, as in "FORMAT:4:".
    EXPECT_EQ(lampsOf({}),
              "SIGNAL:5:none FORMAT:4: GENLOCK:4: TIMECODE:4:none CAPTIONS:4:none OPTICAL:4:none "
              "STILL:4:empty PANEL:0:free REMOTE:0:free");
    const TeranexConfig freeRun =
        teranexMap({{"GENLOCK/Type", "Free Run"}, {"GENLOCK/Signal locked", "false"}});
    // Index 2 relies on GENLOCK being the third lamp in the list above.
    EXPECT_EQ(frontLamps(freeRun)[2], (TeranexRules::NamedLamp{"GENLOCK", {Tone::unlit, "Free Run"}}));
    // "TRUE" in capitals counts as locked here, and the detail then comes from the reference, not
    // from the type.
    const TeranexConfig locked = teranexMap(
        {{"GENLOCK/Type", "Ref"}, {"GENLOCK/Signal locked", "TRUE"}, {"GENLOCK/Gen reference", "Tri-level"}});
    EXPECT_EQ(frontLamps(locked)[2], (TeranexRules::NamedLamp{"GENLOCK", {Tone::online, "Tri-level"}}));
    // A reference type without a lock reading is neither unlit like Free Run nor online like a
    // locked one.
    EXPECT_EQ(genlockTone(teranexMap({{"GENLOCK/Type", "Ref"}})), Tone::attention);
    const TeranexConfig busy = teranexMap({{"VIDEO INPUT/Signal present", "True"},
                                           {"VIDEO INPUT/Video source", "SDI1"},
                                           {"VIDEO INPUT/Timecode present", "none"},
                                           {"VIDEO INPUT/Closed captioning present", "None"},
                                           {"VIDEO OUTPUT/Video mode", "1080i50"},
                                           {"VIDEO OUTPUT/Still frame present", "true"},
                                           {"TERANEX DEVICE/Panel lock", "true"}});
    EXPECT_EQ(lampsOf(busy),
              "SIGNAL:0:SDI1 FORMAT:2:1080i50 GENLOCK:4: TIMECODE:0:none CAPTIONS:4:none "
              "OPTICAL:4:none STILL:3:loaded PANEL:5:locked REMOTE:0:free");
}

TEST(TeranexRules, SettingsSheetSize)
{
    // The sheet is 60 narrower and 80 lower than the window: 600 by 500 gives 540 by 420. It stops
    // growing at 900 by 640 and never shrinks below 420 by 360, even when the window itself is
    // smaller.
    EXPECT_EQ(settingsSheetSize(600, 500), QSize(540, 420));
    EXPECT_EQ(settingsSheetSize(2000, 1200), QSize(900, 640));
    EXPECT_EQ(settingsSheetSize(400, 300), QSize(420, 360));
}

TEST(TeranexRules, PickersAddOnlyTheUnreportedEntry)
{
    // A source missing from the six known ones is put in front and selected, making seven. A known
    // one adds nothing, and an empty reading selects nothing.
    const Entries odd = sourceEntries("SDI3");
    EXPECT_EQ(odd.shown.first(), "SDI3");
    EXPECT_EQ(odd.shown.size(), 7);
    EXPECT_EQ(odd.selected, 0);
    EXPECT_EQ(sourceEntries("HDMI").shown.size(), 6);
    EXPECT_EQ(sourceEntries("HDMI").selected, 2);
    EXPECT_EQ(sourceEntries("").selected, -1);
    EXPECT_EQ(patternEntries("Bars").selected, 1);
    // An unlisted pattern, unlike an unlisted source, leaves the picker without a selection.
    EXPECT_EQ(patternEntries("Zebra").selected, -1);
    EXPECT_EQ(patternEntries("Zebra").shown.size(), 5);
}

TEST(TeranexRules, FormatAndRatePicks)
{
    struct Case {
        const char *mode;
        int formatSelected;
        const char *family;
        std::optional<QString> written;
    };
    // A new family keeps the rate where it can. 1080PsF counts frames, not fields, so 59.94
    // becomes 29.97, while 525i NTSC brings its own rate whatever the old one was. "5994" without
    // its point is carried over as written. An unlisted mode, an empty mode or an unknown family
    // writes nothing.
    const Case cases[] = {
        {"1080i59.94", 3, "720p", "720p59.94"},
        {"1080i59.94", 3, "1080PsF", "1080PsF29.97"},
        {"625i50 PAL", 1, "525i NTSC", "525i59.94 NTSC"},
        {"1080p5994", 4, "720p", "720p5994"},
        {"4320p50", 0, "720p", std::nullopt},
        {"", -1, "720p", std::nullopt},
        {"1080i59.94", 3, "8K", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(formatEntries(c.mode).selected, c.formatSelected);
        EXPECT_EQ(formatPick(c.mode, c.family), c.written);
    }
    EXPECT_EQ(formatEntries("4320p50").shown.first(), "4320p50");
    // The entry added for an unlisted mode has an empty id, unlike a family that can be picked.
    EXPECT_EQ(formatEntries("4320p50").ids.first(), "");
    const auto rates = rateEntries("1080i59.94");
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->shown, (QStringList{"50", "59.94", "60"}));
    EXPECT_EQ(rates->selected, 1);
    EXPECT_EQ(ratePick("1080i59.94", "50"), "1080i50");
    EXPECT_FALSE(rateEntries("625i50 PAL"));
    EXPECT_FALSE(rateEntries("4320p50"));
}

TEST(TeranexRules, LevelPairsNeverCross)
{
    struct Case {
        std::optional<qint64> low, high;
        Range lowRange, highRange;
    };
    // Low may run from 4 to 1018 and high from 5 to 1019, each stopping one short of the other: 64
    // and 940 give low up to 939 and high from 65. A missing end leaves the full range. A reading
    // outside the limits, such as a high of 3, still yields a range holding one value, not an
    // empty one.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {4, 1018}, {5, 1019}},
        {64, 940, {4, 939}, {65, 1019}},
        {500, 501, {4, 500}, {501, 1019}},
        {4, 5, {4, 4}, {5, 1019}},
        {std::nullopt, 3, {4, 4}, {5, 1019}},
        {1019, std::nullopt, {4, 1018}, {1019, 1019}},
    };
    for (const Case &c : cases) {
        const auto [low, high] = levelRanges(c.low, c.high);
        EXPECT_EQ(low, c.lowRange);
        EXPECT_EQ(high, c.highRange);
    }
}

TEST(TeranexRules, ClosedCaptionsAndAudioCells)
{
    EXPECT_EQ(closedCaptions(teranexMap({{"ANCILLARY DATA/CC enabled", "true"},
                                         {"ANCILLARY DATA/CC input line", "21"},
                                         {"ANCILLARY DATA/CC output line", "21"}})),
              "On · line 21 in, 21 out");
    EXPECT_EQ(closedCaptions(teranexMap({{"ANCILLARY DATA/CC enabled", "true"}})), "On · line  in,  out");
    // Captions need the exact text "true", whereas the genlock lamp above also accepts "TRUE".
    EXPECT_EQ(closedCaptions(teranexMap({{"ANCILLARY DATA/CC enabled", "TRUE"}})), "Off");
    EXPECT_EQ(closedCaptions({}), "Off");
    // Outputs and inputs are counted from 0 in the code and from 1 in the text.
    EXPECT_EQ(audioCellName(2, 0), "Output 3, from input 1");
    EXPECT_EQ(audioCellName(15, std::nullopt), "Output 16, from nothing");
}

TEST(TeranexRules, SliderValuesAreWholeNumbersOrNeutral)
{
    struct Case {
        const char *text;
        double neutral;
        const char *shown;
    };
    // Fractions are cut toward zero, so -3.9 gives -3. Text that is no finite number, or one
    // beyond 64 bits such as 1e30, gives the neutral value; 9e18 still fits and is written out in
    // full.
    const Case cases[] = {
        {"", 0, "0"},          {"25", 0, "25"},
        {"12.7", 0, "12"},     {"-3.9", 0, "-3"},
        {"abc", 4, "4"},       {"inf", 0, "0"},
        {"nan", 1019, "1019"}, {"1e30", 0, "0"},
        {"-1e19", 0, "0"},     {"9e18", 0, "9000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const double value = deviceValue(QString::fromUtf8(c.text), c.neutral);
        EXPECT_EQ(wholeText(value, c.neutral), QString::fromUtf8(c.shown));
    }
    EXPECT_FALSE(wholeNumber(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(pinnedHelp("Luma low", 4),
              "Luma low can only be 4 while the other end of the pair is where it is — move that one first.");
}

} // namespace
