// The values the workspace derives from the switcher's settings, and the box editor's slider
// table: pure rules, checked as tables.
#include "ui/supersource/SuperSourceBoxEditor.h"
#include "ui/supersource/SuperSourceMotion.h"
#include "ui/supersource/SuperSourceReadings.h"

#include <gtest/gtest.h>

using namespace SuperSourceReadings;

// One text is stored under both count keys, so each row shows how the same value is read against
// two different minimums: four boxes and one SuperSource.
TEST(SuperSourceReadingsTest, CountsFallBackToTheirMinimums)
{
    // An absent value leaves both keys out of the settings, which is a different input from the
    // empty string that is stored under them.
    struct Case {
        std::optional<const char *> value;
        int boxes;
        int superSources;
    };
    // Text that is no number and numbers below the minimum end at the same place. "+2" is read as
    // 2, so the box count is raised to 4 while the SuperSource count stays 2; "-3" is raised to 4
    // and 1; "6" clears both minimums and passes through.
    for (const Case &c : {Case{std::nullopt, 4, 1}, Case{"", 4, 1}, Case{"abc", 4, 1}, Case{"0", 4, 1},
                          Case{"6", 6, 6}, Case{"+2", 4, 2}, Case{"-3", 4, 1}}) {
        Settings settings;
        if (c.value) {
            settings.insert(QStringLiteral("ssrc.box.count"), QLatin1String(*c.value));
            settings.insert(QStringLiteral("ssrc.count"), QLatin1String(*c.value));
        }
        EXPECT_EQ(boxCount(settings), c.boxes) << c.value.value_or("absent");
        EXPECT_EQ(superSourceCount(settings), c.superSources) << c.value.value_or("absent");
    }
}

TEST(SuperSourceReadingsTest, BoxesAreAlwaysCompleteAndReportedMeansBoxZeroExists)
{
    // Box 0 has a full record, box 1 has text that cannot be read, and boxes 2 and 3 have no key.
    // Asking for four must still give four, because callers index the list by box number.
    Settings settings{{QStringLiteral("ssrc.0.box.0"), QStringLiteral("1,3,-800,0,500,0,0,0,0,0")},
                      {QStringLiteral("ssrc.0.box.1"), QStringLiteral("garbage")}};
    const QList<SuperSourceBox> boxes = SuperSourceReadings::boxes(settings, 0, 4);
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_TRUE(boxes[0].enabled);
    EXPECT_EQ(boxes[0].source, 3);
    EXPECT_EQ(boxes[1], defaultBox());
    EXPECT_EQ(boxes[3], defaultBox());
    EXPECT_FALSE(boxes[3].enabled);
    EXPECT_EQ(boxes[3].size, 500);
    EXPECT_TRUE(hasReported(settings, 0));
    EXPECT_FALSE(hasReported(settings, 1));
    // Having reported depends on the key of box 0 being there, not on its text being readable.
    EXPECT_TRUE(hasReported({{QStringLiteral("ssrc.1.box.0"), QStringLiteral("not a box")}}, 1));
    // The tally has three answers: no key is unknown, "1" is on program, and other text such as
    // "yes" is off. Code that needs a known off state must compare with false, since an unknown
    // value is not the same as false.
    EXPECT_EQ(onProgram(settings, 0), std::nullopt);
    EXPECT_EQ(onProgram({{QStringLiteral("ssrc.0.onprogram"), QStringLiteral("1")}}, 0), true);
    EXPECT_EQ(onProgram({{QStringLiteral("ssrc.0.onprogram"), QStringLiteral("yes")}}, 0), false);
}

TEST(SuperSourceReadingsTest, SourceListsAndNames)
{
    const QList<Port> sources{{1, PortKind::source, QStringLiteral("Camera 1"), 1},
                              {2, PortKind::source, QStringLiteral("Camera 2"), 2},
                              {3, PortKind::source, QStringLiteral("Camera 3"), 3}};
    const QString key = QStringLiteral("ssrc.sources.box");
    // Runs the filter on settings that hold only the given list and keeps the order of the result,
    // so the order is checked too.
    const auto indices = [&](const char *list) {
        QList<int> found;
        for (const Port &port : eligibleSources({{key, QLatin1String(list)}}, sources, key))
            found << port.index;
        return found;
    };
    EXPECT_EQ(indices(""), (QList<int>{1, 2, 3}));
    // The result follows the order of the sources, not of the list: "3,,x,1" gives 1 then 3. The
    // empty entry and the "x" are skipped without spoiling the rest.
    EXPECT_EQ(indices("3,,x,1"), (QList<int>{1, 3}));
    EXPECT_EQ(indices("7,8"), (QList<int>{1, 2, 3})) << "a list naming no source allows every source";
    EXPECT_EQ(eligibleSources({}, sources, key).size(), 3);

    // A port's own name is used when the index is found. Otherwise 0 and 1000 have fixed names,
    // colours count up from 2000 so that 2001 is "Colour 1", and an index with no match, such as
    // 7, is named by its number.
    EXPECT_EQ(sourceName(sources, 2), QStringLiteral("Camera 2"));
    EXPECT_EQ(sourceName(sources, 2001), QStringLiteral("Colour 1"));
    EXPECT_EQ(sourceName(sources, 2002), QStringLiteral("Colour 2"));
    EXPECT_EQ(sourceName(sources, 0), QStringLiteral("Black"));
    EXPECT_EQ(sourceName(sources, 1000), QStringLiteral("Bars"));
    EXPECT_EQ(sourceName(sources, 7), QStringLiteral("Input 7"));
    EXPECT_EQ(sourceName(sources, std::nullopt), QStringLiteral("unchanged"));
}

TEST(SuperSourceReadingsTest, LookSupportIdentityAndStageHeight)
{
    const auto protocol = [](const char *value) {
        return Settings{{QStringLiteral("device.protocol"), QLatin1String(value)}};
    };
    // The version is compared part by part and not as a decimal: 3.0 passes although its second
    // part is below 28. Text without exactly two parts, such as "2" or "2.28.1", counts as
    // unsupported, as does a missing version.
    EXPECT_FALSE(supportsLook(protocol("2.27")));
    EXPECT_TRUE(supportsLook(protocol("2.28")));
    EXPECT_TRUE(supportsLook(protocol("3.0")));
    EXPECT_FALSE(supportsLook(protocol("2")));
    EXPECT_FALSE(supportsLook(protocol("2.28.1")));
    EXPECT_FALSE(supportsLook({}));

    Settings settings{{QStringLiteral("device.model"), QStringLiteral("ATEM Mini Extreme")},
                      {QStringLiteral("device.protocol"), QStringLiteral("2.30")},
                      {QStringLiteral("ssrc.count"), QStringLiteral("1")}};
    EXPECT_EQ(identityLine(settings), QStringLiteral("ATEM Mini Extreme · protocol 2.30 · 1 SuperSource"));
    // The line shows the count as reported, without the minimum that superSourceCount applies: "0"
    // is read there as 1 but is written here as 0, with the plural.
    settings[QStringLiteral("ssrc.count")] = QStringLiteral("0");
    EXPECT_TRUE(identityLine(settings).endsWith(QStringLiteral(" · 0 SuperSources")));
    // A count that is no number and an empty model drop out together with their separators, so the
    // protocol stands alone.
    settings[QStringLiteral("ssrc.count")] = QStringLiteral("two");
    settings[QStringLiteral("device.model")] = QString();
    EXPECT_EQ(identityLine(settings), QStringLiteral("protocol 2.30"));
    EXPECT_EQ(identityLine({}), QString());

    // The height is 0.3 of the window value, held between 150 and 300: 400 would give 120 and is
    // raised to 150, 720 gives 216, and 1200 would give 360 and is cut to 300. Zero is a case of
    // its own and gives 160, not the lower limit.
    for (const auto &[window, height] :
         {std::pair{0.0, 160.0}, {400.0, 150.0}, {720.0, 216.0}, {1200.0, 300.0}})
        EXPECT_DOUBLE_EQ(stageHeight(window), height) << window;
}

TEST(SuperSourceReadingsTest, ArtAndBorderDefaults)
{
    // A record with too few fields is dropped as a whole. The leading 1 and 2 are not kept, and
    // the art comes back with its defaults, the fourth field being true.
    const SuperSourceArt art =
        SuperSourceReadings::art({{QStringLiteral("ssrc.0.art"), QStringLiteral("1,2")}}, 0);
    EXPECT_EQ(art, (SuperSourceArt{0, 0, 0, true, 0, 0, false}));
    const SuperSourceBorder border = SuperSourceReadings::border({}, 1);
    EXPECT_FALSE(border.enabled);
    EXPECT_EQ(border.luma, 1000);
    EXPECT_EQ(border.hue, 0);
}

TEST(SuperSourceEditorTableTest, SlidersRangesScalesMasksAndResets)
{
    struct Row {
        const char *title;
        double lower, upper, scale;
        quint16 mask;
        qint64 reset;
    };
    // The masks step from 16 to 64, so the bit worth 32 has no slider. Each mask picks one field,
    // and a wrong value here would make a slider write another slider's field.
    const Row expected[] = {{"Pos X", -3200, 3200, 100, 4, 0},  {"Pos Y", -1800, 1800, 100, 8, 0},
                            {"Size", 0, 1000, 1000, 16, 500},   {"Top", 0, 18000, 1000, 64, 0},
                            {"Bottom", 0, 18000, 1000, 128, 0}, {"Left", 0, 32000, 1000, 256, 0},
                            {"Right", 0, 32000, 1000, 512, 0}};
    // The loop below uses one index for both tables, so a difference in length has to stop the
    // test here.
    ASSERT_EQ(std::size(expected), SuperSourceBoxEditor::sliders.size());
    SuperSourceBox box;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &row = SuperSourceBoxEditor::sliders[i];
        EXPECT_STREQ(row.title, expected[i].title);
        EXPECT_EQ(row.lower, expected[i].lower);
        EXPECT_EQ(row.upper, expected[i].upper);
        EXPECT_EQ(row.scale, expected[i].scale);
        EXPECT_EQ(row.mask, expected[i].mask);
        EXPECT_EQ(row.reset, expected[i].reset);
        // 1234 is above the upper end of Size, which is 1000, and still reads back unchanged:
        // withField stores what it is given and does not apply the slider's range.
        const SuperSourceBox changed = SuperSourceBoxEditor::withField(box, row.mask, 1234);
        EXPECT_EQ(SuperSourceBoxEditor::field(changed, row.mask), 1234);
        // The mask names every field but the slider's own, and merge takes those from the changed
        // box and the rest from the original. Getting the original back proves that no other field
        // moved. The cast is needed because ~ widens the mask to int.
        EXPECT_EQ(SuperSourceBox::merge(changed, box, quint16(~row.mask & SuperSourceBox::allFields)), box)
            << "only the slider's own field changes";
    }

    SuperSourceBox cropped;
    cropped.enabled = false;
    cropped.source = 4;
    cropped.x = 300;
    cropped.size = 700;
    cropped.cropped = true;
    cropped.cropTop = 3000;
    // Reset puts size and crop back to the defaults but keeps input 4, so the box does not lose
    // its picture source.
    const SuperSourceBox reset = SuperSourceBoxEditor::resetBox(cropped);
    EXPECT_FALSE(reset.enabled);
    EXPECT_EQ(reset.source, 4);
    EXPECT_EQ(reset.size, 500);
    EXPECT_EQ(reset.cropTop, 0);
    EXPECT_FALSE(reset.cropped);
    const SuperSourceBox full = SuperSourceBoxEditor::fullFrame(cropped);
    EXPECT_TRUE(full.enabled);
    EXPECT_EQ(full.size, 1000);
    EXPECT_EQ(full.x, 0);
    EXPECT_FALSE(full.cropped);
    EXPECT_EQ(full.cropTop, 3000) << "Full Frame leaves the crop amounts";
    // The seven slider masks add up to 988; the bits worth 1 and 32 bring that to 1021. The bit
    // worth 2 is left out, so a whole-box write does not touch that field.
    EXPECT_EQ(SuperSourceBoxEditor::wholeBoxMask, 1021);
}

TEST(SuperSourceEditorTableTest, StageCurvesRunFromZeroToOne)
{
    for (const SuperSourceEasing easing : allSuperSourceEasings) {
        EXPECT_NEAR(SuperSourceStageAnimation::progress(easing, 0), 0, 1e-6);
        EXPECT_NEAR(SuperSourceStageAnimation::progress(easing, 1), 1, 1e-6);
        // At the midpoint the curves may differ by up to 0.2, but linear must hit one half almost
        // exactly.
        EXPECT_NEAR(SuperSourceStageAnimation::progress(easing, 0.5), 0.5,
                    easing == SuperSourceEasing::linear ? 1e-9 : 0.2);
    }
    // The end points are the same for all curves, so the quarter point is what tells ease-in,
    // which lags behind linear, from ease-out, which runs ahead of it.
    EXPECT_LT(SuperSourceStageAnimation::progress(SuperSourceEasing::easeIn, 0.25), 0.25);
    EXPECT_GT(SuperSourceStageAnimation::progress(SuperSourceEasing::easeOut, 0.25), 0.25);
    EXPECT_NEAR(SuperSourceStageAnimation::progress(SuperSourceEasing::easeInOut, 0.5), 0.5, 1e-6);
}
