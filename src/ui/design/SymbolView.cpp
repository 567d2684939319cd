#include "ui/design/SymbolView.h"

#include "ui/design/SymbolIcon.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

SymbolView::SymbolView(const QString &symbol, double pixelSize, SystemColor color, QWidget *parent)
    : QWidget(parent)
    , symbol_(symbol)
    , pixelSize_(pixelSize)
    , color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString &symbol)
{
    symbol_ = symbol;
    update();
}

void SymbolView::setColor(SystemColor color)
{
    color_ = color;
    fixed_.reset();
    update();
}

void SymbolView::setFixedColor(const QColor &color)
{
    fixed_ = color;
    update();
}

void SymbolView::setFrameWidth(double width)
{
    frameWidth_ = width;
    updateGeometry();
}

void SymbolView::setPixelSize(double size)
{
    pixelSize_ = size;
    updateGeometry();
    update();
}

QColor SymbolView::currentColor() const
{
    return fixed_.value_or(SystemColors::current(color_));
}

QSize SymbolView::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(pixelSize_));
    return {std::max(side, static_cast<int>(std::ceil(frameWidth_))), side};
}

QSize SymbolView::minimumSizeHint() const
{
    return sizeHint();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box((width() - pixelSize_) / 2, (height() - pixelSize_) / 2, pixelSize_, pixelSize_);
    SymbolIcon::paint(painter, box, symbol_, currentColor());
}

void SymbolView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

#include "moc_SymbolView.cpp"
