#include "ui/design/VTDropShadow.h"

#include "ui/design/DesignEnv.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

VTDropShadow::VTDropShadow(Outline outline, Place place, QObject *parent)
    : QGraphicsDropShadowEffect(parent)
    , outline_(std::move(outline))
    , place_(std::move(place))
{
    // A new colour, radius or offset, or new colours for the outline, make a new shadow.
    const auto forget = [this] { placeWas_ = QRectF(); };
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, forget);
    followAppearance(this, forget);
}

QImage VTDropShadow::shadowOf(const QSizeF &size, const QRectF &place, qreal ratio) const
{
    QImage outline((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        outline_(painter, place);
    }
    // Qt's own effect blurs the outline, which is then drawn beside its shadow rather than over it,
    // so that the shadow can be cut out alone. Its blur works on pairs of pixels: the shadow is
    // moved aside by an even number of them, so that it comes out as it does under the widget.
    const QRect shape(QPoint(), outline.size());
    const QRect kept = boundingRectFor(QRectF(QPointF(), size)).toAlignedRect();
    const QRect keptPixels(kept.topLeft() * ratio, kept.size() * ratio);
    const int aside = (shape.width() + keptPixels.width() + 1) / 2 * 2;
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(outline));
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
    const QRectF place = place_ ? place_() : QRectF(QPointF(), source.size());
    if (place != placeWas_ || source.size() != sizeWas_ || ratio != ratioWas_ || placeWas_.isEmpty()) {
        shadow_ = shadowOf(source.size(), place, ratio);
        placeWas_ = place;
        sizeWas_ = source.size();
        ratioWas_ = ratio;
        ++blurs_;
    }
    painter->drawImage(boundingRectFor(source).toAlignedRect().topLeft(), shadow_);
    drawSource(painter);
}

#include "moc_VTDropShadow.cpp"
