/*
 * Checks a label that wraps its text by comparing the lines it reports with independent font
 * measurements, its height with a formula over those lines, and its drawing with the pixels of a
 * grabbed image. The breaking is tested on bare labels at given widths, while the height and
 * drawing tests put the label in a real layout, which must be activated before sizes are read. One
 * long paragraph feeds most of the tests, and lines() gives the full breaking while shownLines()
 * gives what remains under a line limit.
 */
#include "ui/design/WrapLabel.h"
#include "ui/design/Font.h"
#include "ui/design/SimpleTextLayout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Has single spaces and no line breaks, so joining its wrapped lines with one space must give back
// exactly this text.
const QString paragraph = QStringLiteral(
    "This address is added for now, not for good. It does not survive a restart, a logout, or this "
    "network interface being turned off and on — and when it goes, the panel’s camera slot points at "
    "nothing.");

double widest(const QStringList &lines, const QFont &font)
{
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    return widest;
}

// Whether any row of the image holds a pixel darker than the background.
int inkedRows(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts a row once, at its first pixel in the darker half of the grey scale; faint
            // edge smoothing on white does not count as ink.
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

TEST(WrapLabel, BreaksAtSpacesWithinTheWidthAndKeepsEveryWordInOrder)
{
    DesignFonts::load();
    WrapLabel label(paragraph);
    label.setFont(Font::vtFootnote());
    EXPECT_TRUE(SimpleTextLayout::isSimple(paragraph));
    for (const int width : {80, 160, 240, 400, 2000}) {
        const QStringList lines = label.lines(width);
        EXPECT_EQ(lines.join(QLatin1Char(' ')), paragraph) << width;
        // Shaping may kern a little tighter than the plain advances; never wider by a pixel.
        EXPECT_LE(widest(lines, label.font()), width + 1.0) << width;
        // The first line takes the full font height and each further line adds one line spacing,
        // rounded up at the end. With a height of 14 and a spacing of 16, three lines give 14 + 2
        // × 16 = 46.
        EXPECT_EQ(label.heightForWidth(width),
                  int(std::ceil(QFontMetricsF(label.font()).height() +
                                (lines.size() - 1) * QFontMetricsF(label.font()).lineSpacing())))
            << width;
    }
    EXPECT_EQ(label.lines(2000).size(), 1);
    // A word longer than the width stands alone on its line rather than being cut.
    EXPECT_EQ(label.lines(10).size(), paragraph.split(QLatin1Char(' ')).size());
}

TEST(WrapLabel, LineBreaksAndEmptyLinesStayAndATextChangeIsMeasuredAgain)
{
    WrapLabel label(QStringLiteral("one two\n\nthree"));
    EXPECT_EQ(label.lines(1000),
              (QStringList{QStringLiteral("one two"), QString(), QStringLiteral("three")}));
    // The same label is reused on purpose: breaks remembered from the old text or font would show
    // up here.
    label.setText(QStringLiteral("four"));
    EXPECT_EQ(label.lines(1000), QStringList{QStringLiteral("four")});
    label.setFont(QFont(label.font().family(), 40));
    EXPECT_GT(label.heightForWidth(1000), 40);
}

TEST(WrapLabel, ALayoutGivesItTheHeightOfItsLinesAndItDrawsThemAll)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    // Black on white gives inkedRows a clear split around its threshold, whatever palette the
    // platform has.
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(palette);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new WrapLabel(paragraph, &window);
    column->addWidget(label);
    // The stretch takes the spare height of the window, so the label gets the height it asks for
    // and not all 400.
    column->addStretch();
    window.resize(200, 400);
    window.show();
    // Lays the window out now, so the sizes read below are final.
    window.layout()->activate();
    const int lineCount = int(label->lines(label->contentsRect().width()).size());
    ASSERT_GT(lineCount, 3);
    EXPECT_EQ(label->height(), label->heightForWidth(200));
    // Every line is drawn: ink reaches into the last line's band.
    const QImage image = label->grab().toImage();
    const int lineSpacing = int(QFontMetricsF(label->font()).lineSpacing());
    // The last line's band starts after all the others: with five lines at a spacing of 16, it is
    // rows 64 to 79.
    EXPECT_GE(inkedRows(image.copy(0, (lineCount - 1) * lineSpacing, image.width(), lineSpacing)), 3);
}

// Held to two lines, a long text keeps its first line, cuts the second with an ellipsis and is as
// tall as two lines; a short one is left alone.
TEST(WrapLabel, AtMostTwoLinesTheSecondCutWithAnEllipsis)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new WrapLabel(paragraph, &window);
    label->setMaximumLines(2);
    column->addWidget(label);
    column->addStretch();
    window.resize(200, 400);
    window.show();
    window.layout()->activate();
    const int width = label->contentsRect().width();
    // The text must need more than two lines here, or nothing would be cut. lines() still reports
    // them all despite the limit.
    ASSERT_GT(label->lines(width).size(), 2);
    const QStringList shown = label->shownLines(width);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), label->lines(width).first());
    EXPECT_TRUE(shown.last().endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width, so words must give way to it.
    EXPECT_LE(QFontMetricsF(label->font()).horizontalAdvance(shown.last()), width);
    const QFontMetricsF metrics(label->font());
    // Two lines are one font height plus one line spacing.
    EXPECT_EQ(label->height(), int(std::ceil(metrics.height() + metrics.lineSpacing())));
    label->setText(QStringLiteral("Short"));
    EXPECT_EQ(label->shownLines(width), QStringList{QStringLiteral("Short")});
}
