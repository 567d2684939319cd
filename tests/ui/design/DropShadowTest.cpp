// The kept drop shadow against Qt's own, and what it costs on repaints.
#include "ui/design/ThemeManager.h"
#include "ui/design/VTDropShadow.h"

#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace {

// An opaque rounded box with a translucent hairline half a pixel beyond its fill, as the
// floating bars draw themselves.
void paintRoundedBox(QPainter &painter, const QRectF &rect)
{
    QPainterPath shape;
    const double radius = std::min(rect.width(), rect.height()) / 3;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, QColor(250, 250, 240));
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawPath(shape);
}

// The box within its widget, at `inset` from its edges, as the bar's motion draws its frame.
class RoundedBox : public QWidget {
public:
    RoundedBox(double inset, QWidget *parent)
        : QWidget(parent)
        , inset_(inset)
    { }
    QRectF place() const { return QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(painter, place());
    }

private:
    double inset_;
};

// Stripes, so that a shadow laid wrongly over the backdrop shows.
class Stripes : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 6)
            painter.fillRect(QRect(x, 0, 3, height()), QColor(40, 120, 200));
        painter.fillRect(QRect(0, 0, width(), 5), QColor(200, 60, 40));
    }
};

const QPoint boxAt(60, 40);

struct ShadowCase {
    QSize box;
    double blurRadius;
    QPointF offset;
    QColor color;
    double inset = 0;
    // Off the axes the blur's image ends elsewhere, which moves its faintest pixels by a level.
    int shadowTolerance = 0;
};

VTDropShadow *keptFor(RoundedBox *&box)
{
    return new VTDropShadow(paintRoundedBox, [&box] { return box->place(); });
}

QImage drawnWith(QGraphicsDropShadowEffect *effect, const ShadowCase &shadow, RoundedBox *&box)
{
    static Stripes *backdrop = nullptr;
    delete backdrop;
    backdrop = new Stripes;
    backdrop->resize(shadow.box + QSize(120, 100));
    box = nullptr;
    if (effect) {
        box = new RoundedBox(shadow.inset, backdrop);
        box->setGeometry(QRect(boxAt, shadow.box));
        effect->setColor(shadow.color);
        effect->setBlurRadius(shadow.blurRadius);
        effect->setOffset(shadow.offset);
        box->setGraphicsEffect(effect);
    }
    return backdrop->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of a colour channel, over the pixels `inside` the box or outside it.
int largestDifference(const QImage &a, const QImage &b, const QRect &box, bool inside)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (box.contains(x, y) != inside)
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

// Over stripes, for odd and even sizes and the bars' own radii and offsets, the kept shadow is the
// one Qt's effect draws, and it is there at all.
TEST(VTDropShadow, LooksAsQtsOwnShadowDoes)
{
    const ShadowCase cases[] = {
        {{320, 52}, 12, {0, 4}, QColor(0, 0, 0, 71)},
        {{321, 53}, 12, {0, 4}, QColor(0, 0, 0, 71)},
        {{217, 37}, 20, {0, 3}, QColor(0, 0, 0, 64)},
        {{90, 90}, 7, {3, -5}, QColor(20, 0, 90, 160), 0, 1},
        {{300, 60}, 12, {0, 4}, QColor(0, 0, 0, 71), 6.4, 0},
    };
    for (const ShadowCase &shadow : cases) {
        SCOPED_TRACE(testing::Message() << shadow.box.width() << "x" << shadow.box.height());
        RoundedBox *box = nullptr;
        const QImage bare = drawnWith(nullptr, shadow, box);
        const QImage qts = drawnWith(new QGraphicsDropShadowEffect, shadow, box);
        const QImage kept = drawnWith(keptFor(box), shadow, box);
        const QRect drawn = box->place().translated(boxAt).toAlignedRect();
        EXPECT_GT(largestDifference(bare, qts, drawn, false), 10) << "the case shows a shadow";
        EXPECT_LE(largestDifference(qts, kept, drawn, false), shadow.shadowTolerance);
        // The box's own antialiased edge is drawn straight over the shadow rather than through a
        // pixmap, which rounds differently by a level or two.
        EXPECT_LE(largestDifference(qts, kept, drawn, true), 2);
    }
}

// Paints over the same outline blur it once; a new size, colour or scheme blurs it again.
TEST(VTDropShadow, BlursEachOutlineOnce)
{
    const ShadowCase shadow{{200, 44}, 12, {0, 4}, QColor(0, 0, 0, 71)};
    RoundedBox *box = nullptr;
    auto *effect = keptFor(box);
    drawnWith(effect, shadow, box);
    QWidget *backdrop = box->parentWidget();
    for (int i = 0; i < 5; ++i)
        backdrop->grab(QRect(box->x() + 10 * i, box->y() + box->height() - 6, 30, 12));
    EXPECT_EQ(effect->blurs(), 1);
    box->resize(box->width() + 1, box->height());
    backdrop->grab();
    EXPECT_EQ(effect->blurs(), 2);
    effect->setColor(QColor(0, 0, 0, 120));
    backdrop->grab();
    backdrop->grab();
    EXPECT_EQ(effect->blurs(), 3);
    ThemeManager::shared().setTheme(AppTheme::dark);
    backdrop->grab();
    ThemeManager::shared().setTheme(AppTheme::light);
    backdrop->grab();
    EXPECT_EQ(effect->blurs(), 5);
}
