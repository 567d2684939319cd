#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

#include <functional>

class QPainter;

// A drop shadow under a widget whose outline it is told, blurred once per outline and kept. Qt's
// own drop shadow renders the widget with every child into a pixmap and blurs it at each paint
// that touches it, however small: a bar floating over a busy view then costs a blur for every
// cell repainted beneath it. Here a paint draws the kept shadow and then the widget itself, only
// where it was asked to. The shadow is the one Qt's effect gives a widget that covers exactly its
// outline, with the same colour, blur radius and offset.
class VTDropShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
public:
    // Paints what the widget covers, in its own coordinates, given where it lies; only how opaque
    // it is counts. It is painted in the design's colours: a new scheme or contrast is a new
    // outline.
    using Outline = std::function<void(QPainter &painter, const QRectF &place)>;
    // Where the outline lies in the widget, when that is not the widget's rect.
    using Place = std::function<QRectF()>;

    explicit VTDropShadow(Outline outline, Place place = {}, QObject *parent = nullptr);

    // How many times an outline was blurred: once for each new place, scheme or look of the shadow.
    int blurs() const { return blurs_; }

protected:
    void draw(QPainter *painter) override;

private:
    QImage shadowOf(const QSizeF &size, const QRectF &place, qreal ratio) const;

    Outline outline_;
    Place place_;
    // What the kept shadow was made for; an empty place is none.
    QSizeF sizeWas_;
    QRectF placeWas_;
    qreal ratioWas_ = 0;
    QImage shadow_;
    int blurs_ = 0;
};
