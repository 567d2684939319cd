/*
 * Renders crosspoint cells into opaque images and keeps one per style for the current key. Call
 * prepare before image: it sets the key that images are rendered from and empties the slots when
 * that key changes. image then renders a slot the first time its style is asked for and returns
 * the kept copy afterwards. render itself is static and does not touch the cache.
 */
#include "ui/panel/CellImages.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/panel/MatrixMetrics.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

QBrush fillBrush(const CellStyle &style, const CellImages::Key &key, const DesignEnv &env)
{
    const QColor tint = QColor::fromRgba(key.tint);
    switch (style.fill) {
    case CellStyle::Fill::tint:
        if (key.live) {
            // A single-colour gradient: the tint lit a little from the top.
            QLinearGradient gradient(0, 0, 0, key.cell);
            gradient.setColorAt(0, VTColor::mixOklab(tint, Qt::white, 0.18));
            gradient.setColorAt(1, tint);
            return gradient;
        }
        return tint;
    case CellStyle::Fill::tintWash:
        return VTColor::withAlpha(tint, 0.16);
    // Breaks out to the return below the switch, which also covers a value outside the enum.
    case CellStyle::Fill::quiet:
        break;
    }
    return env.color(SystemColor::quaternaryLabel, 0.35);
}

void stroke(QPainter &painter, const QRectF &square, const QColor &color, double width)
{
    // A pen is centred on its path, so rectangle and radius shrink by half the width to keep the
    // line inside the cell: a 2.5 wide line runs 1.25 in from the edge.
    const double inset = width / 2;
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset),
                            MatrixMetrics::cornerRadius - inset, MatrixMetrics::cornerRadius - inset);
}

void glyph(QPainter &painter, const CellStyle &style, const CellImages::Key &key, const DesignEnv &env)
{
    const QPointF centre(key.cell / 2, key.cell / 2);
    if (style.glyph == CellStyle::Glyph::light) {
        if (key.live) {
            ConnectionLED::paint(painter, centre, key.cell, Qt::white);
            return;
        }
        // The flat light is a faint disc with a solid one on top. In a cell of 40 their radii are
        // 9.2 and 5.2.
        painter.setPen(Qt::NoPen);
        painter.setBrush(VTColor::withAlpha(Qt::white, 0.22));
        painter.drawEllipse(centre, 0.23 * key.cell, 0.23 * key.cell);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 0.13 * key.cell, 0.13 * key.cell);
    } else if (style.glyph == CellStyle::Glyph::lock) {
        const QRectF box(centre.x() - 5, centre.y() - 5, 10, 10);
        SymbolIcon::paint(painter, box, QStringLiteral("lock.fill"),
                          VTColor::withAlpha(env.color(SystemColor::orange), 0.6));
    }
}

} // namespace

void CellImages::prepare(const Key &key)
{
    if (key == key_)
        return;
    key_ = key;
    // A null image marks a slot as not rendered yet; image tests for that.
    images_.fill(QImage());
}

// The reference points into the cache, so a later prepare with a different key empties the image
// behind it.
const QImage &CellImages::image(const CellStyle &style)
{
    QImage &slot = images_[size_t(style.key())];
    if (slot.isNull())
        slot = render(style, key_);
    return slot;
}

QImage CellImages::render(const CellStyle &style, const Key &key)
{
    // Rounded up so that a fractional size is fully covered: a cell of 33 at ratio 1.5 needs 49.5,
    // hence 50 pixels. The minimum of 1 keeps the image from being null, which could not be
    // painted on and would look like an empty slot.
    const int side = std::max(1, int(std::ceil(key.cell * key.pixelRatio)));
    QImage image(side, side, QImage::Format_RGB32);
    // Set before the painter is made, so that everything below is drawn in cell units rather than
    // device pixels.
    image.setDevicePixelRatio(key.pixelRatio);
    image.fill(QColor::fromRgba(key.behind));
    DesignEnv env;
    env.scheme = key.scheme;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, key.cell, key.cell);
    QPainterPath shape;
    shape.addRoundedRect(square, MatrixMetrics::cornerRadius, MatrixMetrics::cornerRadius);
    painter.fillPath(shape, fillBrush(style, key, env));
    const QColor tint = QColor::fromRgba(key.tint);
    const QColor quietBorder = env.color(SystemColor::separator, 0.42);
    const QColor whiteBorder = VTColor::withAlpha(Qt::white, 0.4);
    // The fill tells whether the cell is connected even when its border is the pending one, so a
    // connected, staged cell still gets the white line under the tint.
    const bool connected = style.fill == CellStyle::Fill::tint;
    if (style.border == CellStyle::Border::tint && !key.live)
        stroke(painter, square, connected ? whiteBorder : quietBorder, 1); // the drawn form outlines on top
    if (style.border == CellStyle::Border::tint)
        stroke(painter, square, tint, style.borderWidth);
    else
        stroke(painter, square, style.border == CellStyle::Border::white ? whiteBorder : quietBorder, 1);
    glyph(painter, style, key, env);
    return image;
}
