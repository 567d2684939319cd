// The read-only stage as it paints, read back from its pixels, and as it takes clicks.
#include "SuperSourceFixture.h"

#include "ui/supersource/SuperSourceStage.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

SuperSourceBox stageBox(qint64 x, qint64 y, qint64 size, bool enabled = true)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.source = 3;
    b.x = x;
    b.y = y;
    b.size = size;
    return b;
}

QImage painted(const SuperSourceStage::Drawing &drawing, QSize size = {320, 180})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SuperSourceStage::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), drawing);
    return image;
}

// White pixels, as the labels and the selection mark are drawn, within `area`.
int whiteIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.red() > 235 && c.green() > 235 && c.blue() > 235)
                ++count;
    return count;
}

struct StageTest : ::testing::Test {
    void SetUp() override { prepareSuperSourceTests(); }
};

} // namespace

// Box 1 lies over box 2, a box that is off is not drawn, box 5 takes box 1's colour, and a box
// reaching past the edge is cut off there; the backdrop is black.
TEST_F(StageTest, BoxesAreDrawnBoxOneOnTopInTheirColoursAndCutAtTheEdge)
{
    SuperSourceStage::Drawing drawing;
    drawing.detail = SuperSourceStage::Detail::thumbnail;
    // Box 1 at the centre, box 2 a quarter to its right and overlapping it, box 3 off over the
    // left, box 4 off, box 5 at the bottom right corner.
    drawing.boxes = {stageBox(0, 0, 500), stageBox(400, 0, 500), stageBox(-1200, 0, 400, false),
                     stageBox(0, 0, 100, false), stageBox(1600, -900, 500)};
    const QImage image = painted(drawing);
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    EXPECT_EQ(at(200, 60), SuperSourceStage::hue(0)) << "the overlap shows box 1";
    EXPECT_EQ(at(260, 60), SuperSourceStage::hue(1)) << "box 2 past box 1";
    EXPECT_EQ(at(40, 90), QColor(Qt::black)) << "a box that is off leaves the backdrop";
    EXPECT_EQ(at(300, 170), SuperSourceStage::hue(0)) << "box 5 in box 1's colour, cut at the corner";
    EXPECT_EQ(at(235, 170), QColor(Qt::black)) << "box 5 begins at the stage's centre lines";
    EXPECT_EQ(at(40, 160), QColor(Qt::black));

    // A full-screen box fills the stage exactly.
    drawing.boxes = {stageBox(0, 0, 1000)};
    const QImage full = painted(drawing);
    for (const QPoint point : {QPoint(160, 1), QPoint(1, 90), QPoint(318, 90), QPoint(160, 178)})
        EXPECT_EQ(full.pixelColor(point), SuperSourceStage::hue(0)) << point.x() << "," << point.y();

    drawing.boxes = {stageBox(0, 0, 500, false)};
    EXPECT_EQ(painted(drawing), painted(SuperSourceStage::Drawing{{}, drawing.detail, {}, {}, {}}))
        << "every box off draws the bare stage";
}

// A number is drawn once the box is 1.6 × 1.4 number sizes (11 points on a thumbnail, 15 on the
// full stage); a source name only on the full stage, on boxes of 54 × 42 points or more.
TEST_F(StageTest, NumbersAndNamesAppearAtTheirSizes)
{
    const auto hasNumber = [](SuperSourceStage::Detail detail, QSize stage, qint64 size) {
        SuperSourceStage::Drawing drawing;
        drawing.detail = detail;
        drawing.boxes = {stageBox(0, 0, size)};
        return whiteIn(painted(drawing, stage), QRect(QPoint(0, 0), stage)) > 0;
    };
    using D = SuperSourceStage::Detail;
    // On a square stage of 320 a box of size s is s × 0.32 points a side.
    EXPECT_FALSE(hasNumber(D::thumbnail, {320, 320}, 54)) << "17.3 points wide";
    EXPECT_TRUE(hasNumber(D::thumbnail, {320, 320}, 56)) << "17.9 points a side";
    EXPECT_FALSE(hasNumber(D::thumbnail, {320, 270}, 56)) << "17.9 wide but 15.1 high";
    EXPECT_TRUE(hasNumber(D::thumbnail, {320, 270}, 58)) << "18.6 × 15.7";
    EXPECT_FALSE(hasNumber(D::full, {320, 320}, 74)) << "23.7 points";
    EXPECT_TRUE(hasNumber(D::full, {320, 320}, 76)) << "24.3 points";

    const auto showsName = [](D detail, QSize stage, qint64 size) {
        SuperSourceStage::Drawing drawing;
        drawing.detail = detail;
        drawing.boxes = {stageBox(0, 0, size)};
        const QImage bare = painted(drawing, stage);
        drawing.sourceName = [](std::optional<qint64> source) {
            return QStringLiteral("Camera %1").arg(source.value_or(0));
        };
        return painted(drawing, stage) != bare;
    };
    // 320 × 250: a box of size s is 0.32 s wide and 0.25 s high.
    EXPECT_TRUE(showsName(D::full, {320, 250}, 170)) << "54.4 × 42.5";
    EXPECT_FALSE(showsName(D::full, {320, 250}, 166)) << "53.1 × 41.5";
    EXPECT_FALSE(showsName(D::full, {320, 120}, 340)) << "108.8 wide but 40.8 high";
    EXPECT_FALSE(showsName(D::thumbnail, {320, 180}, 1000)) << "never on a thumbnail";
}

// The border lies wholly outside the box (outer) and wholly inside it (inner), in the border's
// colour, at the stage's scale but never thinner than a point; the selection mark is a white line
// 2 points wide just outside the box. The box spans x 80 to 240 on a 320-point stage.
TEST_F(StageTest, BorderWidthsAndTheSelectionMarkSitAroundTheBox)
{
    SuperSourceStage::Drawing drawing;
    drawing.boxes = {stageBox(0, 0, 500)};
    SuperSourceBorder border;
    border.enabled = true;
    border.saturation = 1000;
    border.luma = 1000; // hue 0: red
    border.outerWidth = 1; // 0.1 point at this scale, drawn 1 point
    border.innerWidth = 20; // 2 points
    drawing.border = border;
    const QColor red = QColor::fromHsvF(0, 1, 1).toRgb();
    QImage image = painted(drawing);
    const auto at = [&](int x) { return image.pixelColor(x, 90); };
    EXPECT_EQ(at(78), QColor(Qt::black));
    EXPECT_EQ(at(79), red) << "the outer border, one point outside the box";
    EXPECT_EQ(at(80), red);
    EXPECT_EQ(at(81), red) << "the inner border, two points inside";
    EXPECT_EQ(at(82), SuperSourceStage::hue(0));

    border.outerWidth = 30; // 3 points
    border.innerWidth = 0;
    drawing.border = border;
    image = painted(drawing);
    EXPECT_EQ(at(76), QColor(Qt::black));
    for (const int x : {77, 78, 79})
        EXPECT_EQ(at(x), red) << x;
    EXPECT_EQ(at(80), SuperSourceStage::hue(0)) << "no inner border without a width";

    border.enabled = false;
    drawing.border = border;
    drawing.selected = 0;
    image = painted(drawing);
    EXPECT_EQ(at(77), QColor(Qt::black)) << "a border that is off draws nothing";
    EXPECT_EQ(at(78), QColor(Qt::white));
    EXPECT_EQ(at(79), QColor(Qt::white)) << "the selection mark: two points outside the box";
    EXPECT_EQ(at(80), SuperSourceStage::hue(0));
    drawing.selected = 1;
    EXPECT_EQ(painted(drawing).pixelColor(79, 90), QColor(Qt::black)) << "no box 2 to mark";
}

// A click on a box chooses it, the uppermost where boxes overlap; a click on the backdrop or on a
// box that is off chooses nothing, and without a receiver a click does nothing.
TEST_F(StageTest, ClicksChooseTheUppermostBoxThatIsOn)
{
    SuperSourceStage stage;
    stage.resize(320, 180);
    SuperSourceStage::Drawing drawing;
    drawing.boxes = {stageBox(0, 0, 500), stageBox(400, 0, 500), stageBox(-1200, 0, 400, false)};
    stage.setDrawing(drawing, std::nullopt);
    stage.show();
    QList<int> chosen;
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(200, 60));
    stage.onSelect = [&](int index) { chosen.append(index); };
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(200, 60));
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(260, 60));
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(40, 90));
    QTest::mouseClick(&stage, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(chosen, (QList<int>{0, 1}));
    EXPECT_EQ(stage.accessibleName(), QStringLiteral("Box 1, box, Box 2, box"));
}
