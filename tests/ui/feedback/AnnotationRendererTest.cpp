#include "ui/feedback/AnnotationRenderer.h"

#include <gtest/gtest.h>

namespace {

Annotation mark(Annotation::Tool tool, QPointF start, QPointF end, const QString &text = {})
{
    Annotation made;
    made.tool = tool;
    made.start = start;
    made.end = end;
    made.text = text;
    return made;
}

QImage checker(int width, int height, int square)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, ((x / square + y / square) % 2) ? Qt::white : Qt::black);
    return image;
}

} // namespace

TEST(AnnotationRenderer, RedactionLiesUnderEveryLabel)
{
    QImage picture(800, 600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    EXPECT_EQ(AnnotationRenderer::render(picture, {}), picture);

    // Listed after the label, the redaction is still drawn first. On 800 x 600 the font is 16 px.
    const QList<Annotation> marks = {
        mark(Annotation::Tool::text, {0.25, 0.5}, {}, QStringLiteral("Password here")),
        mark(Annotation::Tool::redact, {0.5, 0.6}, {0.2, 0.4}), // corners swapped
    };
    const QImage out = AnnotationRenderer::render(picture, marks);
    ASSERT_EQ(out.size(), picture.size());
    const QColor label = out.pixelColor(202, 300); // inside the box's left margin, left of the glyphs
    EXPECT_GT(label.red(), 200);
    EXPECT_LT(label.green(), 80);
    EXPECT_EQ(out.pixelColor(390, 350), QColor(Qt::black)); // redacted, below the label
    EXPECT_EQ(out.pixelColor(150, 300), QColor(Qt::white)); // outside both
    EXPECT_EQ(out.pixelColor(401, 300), QColor(Qt::white)); // the area ends at x = 400
}

// A drag that ends on its own row or column spans no area: the area marks leave the picture
// as it was, wherever on a pixel the line lies, while an arrow along it is still drawn.
TEST(AnnotationRenderer, AStraightDragMarksNoArea)
{
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const QList<std::pair<QPointF, QPointF>> lines = {
        {{0.1, 0.5}, {0.9, 0.5}}, // on a pixel's edge
        {{0.1, 0.501}, {0.9, 0.501}}, // across a pixel row
        {{0.3001, 0.1}, {0.3001, 0.9}}, // down a pixel column
    };
    for (const Annotation::Tool tool :
         {Annotation::Tool::rectangle, Annotation::Tool::ellipse, Annotation::Tool::highlight,
          Annotation::Tool::blur, Annotation::Tool::redact}) {
        for (const auto &[from, to] : lines) {
            SCOPED_TRACE(testing::Message() << annotationToolNames.rawValue(tool).toStdString() << " "
                                            << from.x() << "," << from.y());
            EXPECT_EQ(AnnotationRenderer::render(picture, {mark(tool, from, to)}), picture);
        }
    }
    EXPECT_NE(AnnotationRenderer::render(picture, {mark(Annotation::Tool::arrow, {0.1, 0.5}, {0.9, 0.5})}),
              picture);
}

TEST(AnnotationRenderer, BlurMakesFlatBlocks)
{
    const QImage picture = checker(120, 120, 3);
    const auto blocks = AnnotationRenderer::pixelate(picture, QRect(0, 0, 30, 30));
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->size(), QSize(2, 2));
    EXPECT_EQ(AnnotationRenderer::pixelate(picture, QRect(0, 0, 5, 5))->size(), QSize(1, 1));
    EXPECT_FALSE(AnnotationRenderer::pixelate(picture, QRect(200, 200, 5, 5)));

    const QImage out =
        AnnotationRenderer::render(picture, {mark(Annotation::Tool::blur, {0, 0}, {0.25, 0.25})});
    const QColor first = out.pixelColor(0, 0);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(out.pixelColor(x, y), first) << x << "," << y; // one flat block
    EXPECT_NE(first, QColor(Qt::black)); // the checker's detail is gone
    EXPECT_NE(first, QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(40, 1), picture.pixelColor(40, 1)); // outside the area, untouched
}

TEST(AnnotationRenderer, CropsUnderEightPixelsAreIgnored)
{
    const QImage picture = checker(400, 300, 10);
    EXPECT_EQ(AnnotationRenderer::render(picture, {}, QRectF(0, 0, 0.01, 0.5)).size(), QSize(400, 300));
    EXPECT_EQ(AnnotationRenderer::render(picture, {}, QRectF(0.25, 0.25, 0.5, 0.5)).size(), QSize(200, 150));
    EXPECT_EQ(AnnotationRenderer::render(picture, {}, QRectF(0, 0, 1, 1)).size(), QSize(400, 300));
    EXPECT_FALSE(annotationColorNames.fromRaw(u"Red"));
    EXPECT_FALSE(annotationToolNames.fromRaw(u"box"));
}

// Large pictures are drawn on a canvas of their own making: whatever the picture's format, the
// result is the picture converted as Qt converts it, marks and all.
TEST(AnnotationRenderer, LargePicturesOfEveryFormatRenderAsConverted)
{
    QImage base = checker(1024, 520, 7); // just over 2 MiB
    for (int y = 0; y < base.height(); y += 5)
        base.setPixelColor(y % base.width(), y, QColor(200, 40, 90, 120));
    base.setDotsPerMeterX(5000);
    const QList<Annotation> blur = {mark(Annotation::Tool::blur, {0.1, 0.2}, {0.6, 0.9})};
    const QImage expectedBlur =
        AnnotationRenderer::render(base.convertToFormat(QImage::Format_ARGB32_Premultiplied), blur);
    for (const QImage::Format format :
         {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied, QImage::Format_ARGB32,
          QImage::Format_RGB888}) {
        const QImage picture = base.convertToFormat(format);
        const QImage plain = AnnotationRenderer::render(picture, {});
        EXPECT_EQ(plain, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << format;
        EXPECT_EQ(plain.dotsPerMeterX(), 5000);
        if (format != QImage::Format_RGB888) { // drops the translucent pixels' alpha
            EXPECT_EQ(AnnotationRenderer::render(picture, blur), expectedBlur) << format;
        }
    }
}
