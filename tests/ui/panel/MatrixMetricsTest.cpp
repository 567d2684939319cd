// The matrix's arithmetic and cell looks, apart from any widget.
#include "ui/panel/MatrixMetrics.h"
#include "core/Port.h"
#include "ui/design/Font.h"
#include "ui/design/SimpleTextLayout.h"
#include "ui/panel/CellStyle.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

using namespace MatrixMetrics;

// Header sizes follow the longest label between fixed limits: 138 to 260 for the width and 104 to
// 230 for the height. No ports, or a port with an empty label, gives the lower limit.
TEST(MatrixMetrics, HeaderSizesClampAndEmptyRouterContent)
{
    EXPECT_EQ(destWidth(destinationText({}), 44), 138);
    EXPECT_EQ(headerHeight({}), 104);
    // With no rows or columns the grid is just its headers plus one gap of 5: 138 + 5 by 104 + 5.
    EXPECT_EQ(gridSize(138, 104, 44, 0, 0), QSizeF(143, 109));
    const QList<Port> blank{Port{0, PortKind::source, QString(), std::nullopt}};
    EXPECT_EQ(headerHeight(blank), 104);
    EXPECT_EQ(destWidth(destinationText(blank), 44), 138);
    const QString longName(80, QLatin1Char('W'));
    const QList<Port> wide{Port{0, PortKind::source, longName, std::nullopt}};
    EXPECT_EQ(headerHeight(wide), 230);
    EXPECT_EQ(destWidth(destinationText(wide), 44), 260);
    // Between the limits the widest label decides.
    const QList<Port> mid{
        Port{0, PortKind::source, QStringLiteral("Camera 1"), std::nullopt},
        Port{1, PortKind::source, QStringLiteral("Wide shot of the stage left"), std::nullopt}};
    const double measured = headerHeight(mid);
    EXPECT_GT(measured, 104);
    EXPECT_LT(measured, 230);
    // The measured height is rounded up to a whole number, so the label never gets less room than
    // it needs.
    EXPECT_EQ(measured, std::ceil(measured));
}

// Cell i covers 49i to 49i + 44, far edge included, and the rest of the pitch is gap. So 92 is 43
// into cell 1, 95 is 46 into its pitch and hits nothing, and 491 lies beyond the last of ten
// cells.
TEST(MatrixMetrics, ClickArithmeticSkipsGaps)
{
    struct Case {
        double at;
        std::optional<int> index;
    };
    // Cell 44, gap 5: a pitch of 49.
    const Case cases[] = {{0, 0},
                          {44, 0},
                          {46, std::nullopt},
                          {92, 1},
                          {95, std::nullopt},
                          {98, 2},
                          {-1, std::nullopt},
                          {49 * 10 + 1, std::nullopt}};
    for (const Case &c : cases) {
        // The fixed coordinate of 10 lies inside cell 0, so only the axis under test can turn a
        // hit into a miss.
        const auto across = cellAt(QPointF(c.at, 10), 44, 10, 10);
        const auto down = cellAt(QPointF(10, c.at), 44, 10, 10);
        EXPECT_EQ(across ? std::optional(across->column) : std::nullopt, c.index) << c.at;
        EXPECT_EQ(down ? std::optional(down->row) : std::nullopt, c.index) << c.at;
    }
}

// The expected blocks read first column, last column, first row, last row, all inclusive. In the
// unscrolled case the right edge lies (700 − 143) / 35 ≈ 15.9 cells in; rounded up to 16, plus two
// spare cells, that gives 18.
TEST(MatrixMetrics, PaintedBlockBounds)
{
    struct Case {
        QRectF visible;
        qsizetype columns, rows;
        Block expected;
    };
    // Origin (143, 109), cell 30, pitch 35.
    const Case cases[] = {
        // Unscrolled: the headers are in view, so the first row and column clamp to 0.
        {QRectF(0, 0, 700, 350), 100, 100, {0, 18, 0, 9}},
        // Scrolled into the middle: two more cells on each side.
        {QRectF(143 + 35 * 20, 109 + 35 * 30, 350, 350), 100, 100, {18, 32, 28, 42}},
        // Far bottom-right: never past the last source and destination.
        {QRectF(143 + 35 * 95, 109 + 35 * 95, 700, 700), 100, 100, {93, 99, 93, 99}},
        {QRectF(0, 0, 700, 350), 1, 1, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(block(c.visible, 143, 109, 30, c.columns, c.rows), c.expected) << c.visible.x();
}

TEST(MatrixMetrics, LiveLimitAndLockWidths)
{
    // The limit itself still counts as live; the first value above it does not.
    EXPECT_TRUE(isLive(40, 40));
    EXPECT_FALSE(isLive(41, 40));
    EXPECT_TRUE(isLive(0, 0));
    // The width is 0.55 of the cell but at least 24: a cell of 30 would give 16.5 and is raised,
    // while 44 gives 24.2.
    EXPECT_DOUBLE_EQ(lockButtonWidth(30), 24);
    EXPECT_DOUBLE_EQ(lockButtonWidth(44), 24.2);
    EXPECT_DOUBLE_EQ(lockButtonWidth(68), 37.4);
}

TEST(CellStyle, FirstRuleThatApplies)
{
    using F = CellStyle::Fill;
    using B = CellStyle::Border;
    using G = CellStyle::Glyph;
    struct Case {
        // The four flags stand for connected, pending, highlighted and locked, in that order.
        CellInputs in;
        CellStyle out;
    };
    const Case cases[] = {
        {{false, false, false, false}, {F::quiet, B::separator, 1, G::none}},
        {{false, false, false, true}, {F::quiet, B::separator, 1, G::lock}},
        {{false, false, true, false}, {F::tintWash, B::separator, 1, G::none}},
        {{false, true, true, true}, {F::tintWash, B::tint, 2.5, G::lock}},
        // Connected wins over the lock and the highlight; pending keeps its outline.
        {{true, false, true, true}, {F::tint, B::white, 1, G::light}},
        {{true, true, true, false}, {F::tint, B::tint, 2.5, G::light}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cellStyle(c.in), c.out);
    // Each look has its own image slot.
    EXPECT_NE(cellStyle(cases[0].in).key(), cellStyle(cases[1].in).key());
    // Keys must stay below count, as they number the image slots; a key outside that range would
    // have no slot.
    EXPECT_LT(cellStyle(cases[5].in).key(), CellStyle::count);
}

// The simple layout may stand in for full shaping only where it gives nearly the same width. For
// other text it must decline, so that the caller can tell.
TEST(SimpleTextLayout, LaysOutOnlyTextThatNeedsNoShaping)
{
    const QFont font = Font::system(12.5, QFont::DemiBold);
    const SimpleTextLayout simple(font);
    const QFontMetricsF metrics(font);
    for (const QString &text :
         {QStringLiteral("CAM 12"), QStringLiteral("Studio 3 — camera 7"), QStringLiteral("← Señal")}) {
        const auto width = simple.advance(text);
        ASSERT_TRUE(width) << text.toStdString();
        // Close but not equal, since the two ways of measuring need not agree to the fraction. The
        // run's own width, in contrast, must match the advance almost exactly.
        EXPECT_NEAR(*width, metrics.horizontalAdvance(text), 2.5) << text.toStdString();
        EXPECT_NEAR(simple.run(text)->boundingRect().width(), *width, 0.01);
    }
    // Scripts and marks that need shaping, and control characters, are left to the shaper.
    for (const QString &text :
         {QStringLiteral("كاميرا"), QStringLiteral("e\u0301"), QStringLiteral("a\tb")}) {
        // Both calls must refuse the same text; a width without a matching run would leave the
        // caller with nothing to draw.
        EXPECT_FALSE(simple.advance(text)) << text.toStdString();
        EXPECT_FALSE(simple.run(text));
    }
}
