/*
 * Draws the application's icon in code at the size asked for, so no image file is needed. The
 * engine paints a gradient tile with a white symbol on it, and its pixmap path runs the same
 * painting onto a transparent image.
 */
#include "app/AppIcon.h"

#include "ui/design/SymbolIcon.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Measures are fractions of the rectangle, so proportions hold: at 100 px the margin is 6,
        // the tile 88, and both corner radius and symbol inset 19.36.
        const QRectF tile = QRectF(rect).adjusted(rect.width() * 0.06, rect.height() * 0.06,
                                                  -rect.width() * 0.06, -rect.height() * 0.06);
        QPainterPath outline;
        outline.addRoundedRect(tile, tile.width() * 0.22, tile.height() * 0.22);
        QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
        fill.setColorAt(0, QColor(0x2f, 0x6f, 0xd8));
        fill.setColorAt(1, QColor(0x1c, 0x3f, 0x8c));
        painter->fillPath(outline, fill);
        const qreal inset = tile.width() * 0.22;
        SymbolIcon::paint(*painter, tile.adjusted(inset, inset, -inset, -inset),
                          QStringLiteral("square.grid.3x3.fill"), Qt::white);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        // A new QPixmap has undefined pixels, and the margin around the tile is never painted.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return image;
    }

    QIconEngine *clone() const override { return new AppIconEngine; }
};
} // namespace

QIcon AppIcon::make()
{
    // QIcon takes ownership of the engine.
    return QIcon(new AppIconEngine);
}
