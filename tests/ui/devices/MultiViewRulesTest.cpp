// The MultiView panel's readings and layout writes, as tables.
#include "ui/devices/MultiViewRules.h"
#include "core/MultiViewConfig.h"
#include "core/RouterState.h"

#include <gtest/gtest.h>

namespace {

using namespace MultiViewRules;

// Keys go in exactly as written, spaces and capitals included, because the unit's own setting
// names such as "Solo enabled" are the keys.
MultiViewConfig multiViewMap(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    MultiViewConfig made;
    for (const auto &[key, value] : pairs)
        made.raw.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return made;
}

TEST(MultiViewRules, OutputsAndWindowCounts)
{
    // Two outputs are set aside before the layout is applied: 18 leaves 16, of which 3x3 shows 9,
    // while 6 leaves 4 even under 4x4. With a single output the count stops at 0 and does not go
    // negative.
    EXPECT_EQ(visibleViewCount(18, multiViewMap({{"Layout", "3x3"}})), 9);
    EXPECT_EQ(visibleViewCount(18, multiViewMap({{"Layout", "4x4"}})), 16);
    EXPECT_EQ(visibleViewCount(6, multiViewMap({{"Layout", "4x4"}})), 4);
    EXPECT_EQ(visibleViewCount(1, {}), 0);
    // Solo is the second to last output and audio the last, counted from 0. A lone output is taken
    // as audio, so solo is the first to be missing.
    EXPECT_EQ(soloOutput(18), 16);
    EXPECT_EQ(audioOutput(18), 17);
    EXPECT_EQ(soloOutput(1), std::nullopt);
    EXPECT_EQ(audioOutput(1), 0);
    EXPECT_EQ(audioOutput(0), std::nullopt);
}

TEST(MultiViewRules, LayoutChoicesSelectionAndWrites)
{
    struct Case {
        MultiViewConfig config;
        QString active;
        QStringList choices;
    };
    // "TRUE" counts as on whatever its case. An unusual layout such as 5x5 is offered right after
    // Solo, but one past 16 either way is active without being offered. A missing Layout reads as
    // 2x2, while an empty one stays empty.
    const Case cases[] = {
        {{}, "2x2", {"Solo", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Solo enabled", "TRUE"}, {"Layout", "3x3"}}), "Solo", {"Solo", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Layout", "5x5"}}), "5x5", {"Solo", "5x5", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Layout", ""}}), "", {"Solo", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Layout", "16x16"}}), "16x16", {"Solo", "16x16", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Layout", "50000x1"}}), "50000x1", {"Solo", "2x2", "3x3", "4x4"}},
        {multiViewMap({{"Layout", "1x17"}}), "1x17", {"Solo", "2x2", "3x3", "4x4"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(activeLayout(c.config), c.active);
        EXPECT_EQ(layoutChoices(c.config), c.choices);
    }
    // Titles that don't parse fall back to 2 columns, and those that do are held between 1 and 16,
    // so 0x0 gives 1 and 50000x1 gives 16.
    const std::pair<const char *, int> columns[] = {{"Solo", 1}, {"5x5", 5}, {"x", 2},       {"ax3", 2},
                                                    {"0x0", 1},  {"", 2},    {"50000x1", 16}};
    for (const auto &[title, count] : columns)
        EXPECT_EQ(layoutColumns(title), count) << title;
    const MultiViewConfig solo = multiViewMap({{"Solo enabled", "true"}, {"Layout", "2x2"}});
    // The list order is the sending order: solo off, then the layout. Choosing Solo leaves Layout
    // alone, and with solo already off no solo write is added.
    EXPECT_EQ(selectLayout(solo, "3x3"), (QList<Write>{{"Solo enabled", "false"}, {"Layout", "3x3"}}));
    EXPECT_EQ(selectLayout(solo, "Solo"), (QList<Write>{{"Solo enabled", "true"}}));
    EXPECT_EQ(selectLayout({}, "2x2"), (QList<Write>{{"Layout", "2x2"}}));
}

// A layout past 16 columns or rows is refused with a sentence and laid out as an unreadable one;
// the pictures of any count build at most 16 × 16 cells.
TEST(MultiViewRules, LayoutsPastTheLimitAreRefused)
{
    const MultiViewConfig wide = multiViewMap({{"Layout", "50000x1"}});
    EXPECT_EQ(wide.viewCount(), 4);
    EXPECT_EQ(wide.columns(), 2);
    EXPECT_EQ(layoutRefusal(wide),
              QStringLiteral("The unit reports the layout “50000x1”, larger than this app shows (at most 16 "
                             "columns and 16 rows), so the windows are laid out as 2x2."));
    // Sixteen by sixteen is the last size accepted, giving 256 views.
    EXPECT_EQ(multiViewMap({{"Layout", "16x16"}}).viewCount(), 256);
    EXPECT_EQ(layoutRefusal(multiViewMap({{"Layout", "16x16"}})), std::nullopt);
    // Text that is no plain pair of numbers is not refused as too large, so it gets no sentence.
    EXPECT_EQ(layoutRefusal(multiViewMap({{"Layout", "3x3x99"}})), std::nullopt);
    // The value is 503 characters long, and the sentence quotes only its start with an ellipsis.
    MultiViewConfig long17;
    long17.raw.insert(QStringLiteral("Layout"), QStringLiteral("17x") + QString(500, u'1'));
    EXPECT_TRUE(layoutRefusal(long17)->contains(QStringLiteral("“17x111111111111111111111…”")));
}

TEST(MultiViewRules, NamesAndWidths)
{
    RouterState state;
    state.sources = {Port{0, PortKind::source, "Cam 1", std::nullopt}};
    state.destinations = {Port{0, PortKind::destination, "Stage", std::nullopt}};
    EXPECT_EQ(sourceName(state, 0), "Cam 1");
    EXPECT_EQ(sourceName(state, 7), "—");
    EXPECT_EQ(windowName(state, 0), "Stage");
    EXPECT_EQ(windowName(state, 3), "View 4");
    // A route to an unknown source and no route at all are spoken differently: a dash against
    // "nothing".
    EXPECT_EQ(windowSpoken(state, 1, 7), "View 2, showing —");
    EXPECT_EQ(windowSpoken(state, 1, std::nullopt), "View 2, showing nothing");
    // 652 is the narrowest width with two columns. Zero is a case of its own and counts as two
    // columns, although it is below that.
    EXPECT_TRUE(twoColumns(652));
    EXPECT_FALSE(twoColumns(651));
    EXPECT_TRUE(twoColumns(0));
}

} // namespace
