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
    // Paints what the widget covers, in its own coordinates within `rect` (the widget's rect); only
    // how opaque it is counts.
    using Outline = std::function<void(QPainter &painter, const QRectF &rect)>;

    explicit VTDropShadow(Outline outline, QObject *parent = nullptr);

    // How many times an outline was blurred: once for each new outline (size, shape or colour).
    int blurs() const { return blurs_; }

protected:
    void draw(QPainter *painter) override;

private:
    QImage outlineImage(const QSizeF &size, qreal ratio) const;
    QImage shadowOf(const QImage &outline) const;

    Outline outline_;
    QImage outlineWas_;
    QImage shadow_;
    int blurs_ = 0;
};
