#include "ui/design/VTDropShadow.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cmath>

VTDropShadow::VTDropShadow(Outline outline, QObject *parent)
    : QGraphicsDropShadowEffect(parent)
    , outline_(std::move(outline))
{
    // A new colour, radius or offset is a new shadow.
    const auto forget = [this] { outlineWas_ = QImage(); };
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, forget);
}

QImage VTDropShadow::outlineImage(const QSizeF &size, qreal ratio) const
{
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    outline_(painter, QRectF(QPointF(), size));
    return image;
}

QImage VTDropShadow::shadowOf(const QImage &outline) const
{
    // Qt's own effect blurs the outline, which is then drawn beside its shadow rather than over it,
    // so that the shadow can be cut out alone. Its blur works on pairs of pixels: the shadow is
    // moved aside by an even number of them, so that it comes out as it does under the widget.
    const qreal ratio = outline.devicePixelRatio();
    const QRect shape(QPoint(), outline.size());
    const QRect kept = boundingRectFor(QRectF(QPointF(), QSizeF(shape.size()) / ratio)).toAlignedRect();
    const QRect keptPixels(kept.topLeft() * ratio, kept.size() * ratio);
    const int aside = (shape.width() + keptPixels.width() + 1) / 2 * 2;
    QImage plain = outline;
    plain.setDevicePixelRatio(1);
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(plain));
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setColor(color());
    effect->setBlurRadius(blurRadius());
    effect->setOffset(offset() * ratio + QPointF(aside, 0));
    item->setGraphicsEffect(effect);
    // The outline and its shadow both lie in what is drawn, as the scene finds its items by what
    // they cover themselves.
    const QRect drawn = shape.united(keptPixels.translated(aside, 0));
    QImage both(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    scene.render(&painter, QRectF(both.rect()), QRectF(drawn));
    painter.end();
    QImage shadow = both.copy(keptPixels.translated(aside - drawn.left(), -drawn.top()));
    shadow.setDevicePixelRatio(ratio);
    return shadow;
}

void VTDropShadow::draw(QPainter *painter)
{
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QImage outline = outlineImage(source.size(), ratio);
    if (outline != outlineWas_ || outline.devicePixelRatio() != outlineWas_.devicePixelRatio()) {
        shadow_ = shadowOf(outline);
        outlineWas_ = std::move(outline);
        ++blurs_;
    }
    painter->drawImage(boundingRectFor(source).toAlignedRect().topLeft(), shadow_);
    drawSource(painter);
}

#include "moc_VTDropShadow.cpp"
