/*
 * Pins down how the switcher's string settings become typed readings, command texts and drawing
 * geometry. Each test builds a small settings map or source list in memory, calls the free
 * functions of SwitcherReadings and compares the results, so no driver, controller or clock takes
 * part. The tables concentrate on absent, malformed and out-of-range text, because a reading must
 * then give a usable fallback or an empty optional.
 */
#include "ui/switcher/SwitcherReadings.h"
#include "core/RouterState.h"

#include <gtest/gtest.h>

using namespace SwitcherReadings;

namespace {
Settings with(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    Settings settings;
    for (const auto &[key, value] : pairs)
        settings.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return settings;
}

RouterState sources(std::initializer_list<int> indexes)
{
    RouterState state;
    for (const int index : indexes)
        state.sources.append(
            Port{index, PortKind::source, QStringLiteral("Cam %1").arg(index), std::nullopt});
    return state;
}
} // namespace

TEST(SwitcherReadingsTest, ReadingsFallBackAsTheSwitcherLeavesThem)
{
    struct Case {
        Settings settings;
        quint8 next;
        ATEMConfig::Style style;
        QString rate;
        int usk;
        int dsk;
    };
    // 300 does not fit the quint8 selection, so it reads as 1, as do empty and non-numeric text.
    // Style "7" and the word "wipe" both read as mix. Counts accept a sign, so "+2" is 2, while
    // "abc" and a number too large for an int give 0.
    const Case cases[] = {
        {{}, 1, ATEMConfig::Style::mix, QStringLiteral("—"), 0, 0},
        {with({{"transition.next", "300"}, {"transition.style", "7"}, {"usk.count", "abc"}}), 1,
         ATEMConfig::Style::mix, QStringLiteral("—"), 0, 0},
        {with({{"transition.next", ""}, {"transition.style", "wipe"}, {"dsk.count", "+2"}}), 1,
         ATEMConfig::Style::mix, QStringLiteral("—"), 0, 2},
        {with({{"transition.next", "3"},
               {"transition.style", "2"},
               {"transition.rate.2", "30"},
               {"usk.count", "6"}}),
         3, ATEMConfig::Style::wipe, QStringLiteral("30"), 6, 0},
        {with({{"transition.next", "x"}, {"transition.style", "4"}, {"usk.count", "99999999999"}}), 1,
         ATEMConfig::Style::sting, QStringLiteral("—"), 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nextSelection(c.settings).raw, c.next) << c.settings.value("transition.next").toStdString();
        EXPECT_EQ(style(c.settings), c.style);
        // The rate is looked up under the style just read: style "2" is wipe, so the fourth row
        // finds "transition.rate.2" and shows 30. The other rows hold no rate and show the dash.
        EXPECT_EQ(rateText(c.settings, style(c.settings)), c.rate);
        EXPECT_EQ(uskCount(c.settings), c.usk);
        EXPECT_EQ(dskCount(c.settings), c.dsk);
    }
    // Only the exact lower-case word counts as set; "TRUE" reads as false.
    EXPECT_FALSE(flag(with({{"ftb.active", "TRUE"}}), QStringLiteral("ftb.active")));
    EXPECT_TRUE(flag(with({{"ftb.active", "true"}}), QStringLiteral("ftb.active")));
    EXPECT_EQ(keyType(with({{"usk.1.type", "3"}}), 1), ATEMConfig::KeyType::dve);
    EXPECT_EQ(keyType(with({{"usk.1.type", "7"}}), 1), ATEMConfig::KeyType::luma);
    EXPECT_EQ(keyType(with({{"usk.1.type", "x"}}), 1), ATEMConfig::KeyType::luma);
    // An unreadable M/E count falls back to 1, where the keyer counts above fall back to 0.
    EXPECT_EQ(meCount(with({{"me.count", "abc"}})), 1);
    EXPECT_EQ(meSelected({}), 0);
}

TEST(SwitcherReadingsTest, LayerAndRateCommands)
{
    using NT = ATEMConfig::NextTransition;
    struct Case {
        quint8 selection;
        NT layer;
        const char *sent;
    };
    // A command toggles one bit of the selection: background is 1, key 1 is 2, key 2 is 4. So 3
    // with key 1 gives 1, and 3 with key 2 gives 7. Clearing the last bit would leave nothing
    // selected, so 1 with background stays 1 and 16 with key 6 stays 16.
    const Case layers[] = {
        {3, NT::key(1), "next:1"},       {3, NT::background(), "next:2"}, {3, NT::key(2), "next:7"},
        {1, NT::background(), "next:1"}, {16, NT::key(6), "next:16"},     {1, NT::key(5), "next:17"},
    };
    for (const Case &c : layers)
        EXPECT_EQ(layerCommand({c.selection}, c.layer), QString::fromLatin1(c.sent)) << int(c.selection);
    EXPECT_EQ(NT::key(4), NT::key(6)) << "keyers past 4 share the fourth bit";

    // A step starts from 25 when the rate is missing or not a number, and the result is held
    // within 1 to 250: 300 less one is 299, sent as 250. Numbers beyond an int still go to the
    // nearer limit instead of falling back to 25. The middle field is the style.
    const std::tuple<Settings, int, const char *> rates[] = {
        {{}, 1, "rate:0:26"},
        {{}, -1, "rate:0:24"},
        {with({{"transition.rate.0", "250"}}), 1, "rate:0:250"},
        {with({{"transition.rate.0", "1"}}), -1, "rate:0:1"},
        {with({{"transition.rate.0", "300"}}), 1, "rate:0:250"},
        {with({{"transition.rate.0", "300"}}), -1, "rate:0:250"},
        {with({{"transition.rate.0", "fast"}}), 1, "rate:0:26"},
        {with({{"transition.rate.0", "3000000000"}}), -1, "rate:0:250"},
        {with({{"transition.rate.0", "-3000000000"}}), 1, "rate:0:1"},
        {with({{"transition.style", "4"}}), 1, "rate:4:26"},
    };
    for (const auto &[settings, step, sent] : rates)
        EXPECT_EQ(rateCommand(settings, style(settings), step), QString::fromLatin1(sent)) << sent;
}

TEST(SwitcherReadingsTest, MultiviewerWindowsWallsAndDrops)
{
    const Settings settings = with({{"mv.0.window.10", "3"},
                                    {"mv.0.window.2", "1000"},
                                    {"mv.0.window.0", "5"},
                                    {"mv.0.window.x", "5"},
                                    {"mv.0.window.4", ""},
                                    {"mv.1.window.0", "9"},
                                    {"mv.0.layout", "nine"}});
    // Windows come out in numeric order, though as text "10" sorts before "2". The key ending in
    // x, the empty value and the other multiviewer's window are left out.
    const QList<Window> expected{{0, 5}, {2, 1000}, {10, 3}};
    EXPECT_EQ(windows(settings, 0), expected);
    EXPECT_FALSE(reportedLayout(settings, 0));
    EXPECT_FALSE(multiViewerCount(settings));
    // The next window is the next one in the list, so 0 leads to 2. Starting from 7, which is not
    // listed, gives nothing, not 10.
    EXPECT_EQ(nextWindow(expected, 0), 2);
    EXPECT_EQ(nextWindow(expected, 10), std::nullopt) << "no wrap-around";
    EXPECT_EQ(nextWindow(expected, 7), std::nullopt);

    // With three or more windows the flag is set and the second number is the count less two: 3
    // gives 1, 10 gives 8. Compact lowers the last number for ten windows from 4 to 2.
    const std::tuple<int, bool, WallShape> walls[] = {
        {1, false, {false, 1, 1}}, {2, false, {false, 2, 2}}, {3, false, {true, 1, 1}},
        {10, false, {true, 8, 4}}, {10, true, {true, 8, 2}},  {0, false, {false, 0, 0}},
    };
    for (const auto &[count, compact, shape] : walls)
        EXPECT_EQ(wallShape(count, compact), shape) << count;

    // A drop is accepted only if the whole text is a number and that number is a source in the
    // state; "6" is well formed but matches no port here.
    const RouterState state = sources({1, 5});
    EXPECT_EQ(droppedSource(QStringLiteral("5"), state), 5);
    EXPECT_EQ(droppedSource(QStringLiteral("5a"), state), std::nullopt);
    EXPECT_EQ(droppedSource(QString(), state), std::nullopt);
    EXPECT_EQ(droppedSource(QStringLiteral("6"), state), std::nullopt);
}

TEST(SwitcherReadingsTest, ThumbnailBlocks)
{
    // Blocks are 1.5 apart. Two share the width: (44 - 1.5) / 2 = 21.25, so the second starts at
    // 22.75. From three on, the first two form a top row 13.55 high and the rest go below from
    // 15.05 in four columns, each (44 - 4.5) / 4 = 9.875 wide.
    const QSizeF size(44, 26);
    const auto near = [](const QRectF &a, const QRectF &b) {
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9 &&
            std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
    };
    EXPECT_EQ(thumbnailRects(0, size), QList<QRectF>{QRectF(0, 0, 44, 26)});
    EXPECT_EQ(thumbnailRects(1, size), QList<QRectF>{QRectF(0, 0, 44, 26)});
    const QList<QRectF> two = thumbnailRects(2, size);
    // A fatal check, because the indexing below must not run on a shorter list.
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(near(two[1], QRectF(22.75, 0, 21.25, 26)));
    const QList<QRectF> three = thumbnailRects(3, size);
    ASSERT_EQ(three.size(), 3);
    EXPECT_TRUE(near(three[0], QRectF(0, 0, 21.25, 13.55)));
    EXPECT_TRUE(near(three[1], QRectF(22.75, 0, 21.25, 13.55)));
    EXPECT_TRUE(near(three[2], QRectF(0, 15.05, 9.875, 10.95))) << "left-aligned in the bottom row";
    const QList<QRectF> six = thumbnailRects(6, size);
    ASSERT_EQ(six.size(), 6);
    EXPECT_TRUE(near(six[5], QRectF(3 * (9.875 + 1.5), 15.05, 9.875, 10.95)));
    const QList<QRectF> ten = thumbnailRects(10, size);
    ASSERT_EQ(ten.size(), 10);
    EXPECT_TRUE(near(ten[2], QRectF(0, 15.05, 9.875, 4.725)));
    // Index 9 is the eighth lower block, so it takes the fourth column of the second lower row.
    // Two lower rows share the 10.95 left: (10.95 - 1.5) / 2 = 4.725 each.
    EXPECT_TRUE(near(ten[9], QRectF(3 * (9.875 + 1.5), 15.05 + 4.725 + 1.5, 9.875, 4.725)));
}
