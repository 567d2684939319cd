#include "ui/design/NumericText.h"

#include "ui/design/Font.h"
#include "ui/design/TypeScale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

NumericText::NumericText(const QString &value, double size, QFont::Weight weight, const QColor &tint,
                         QWidget *parent)
    : QWidget(parent)
    , value_(value)
    , size_(size)
    , weight_(weight)
    , tint_(tint)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(value);
    connect(&TypeScale::shared(), &TypeScale::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void NumericText::setTint(const QColor &tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    update();
}

void NumericText::setValue(const QString &value)
{
    if (value == value_)
        return;
    value_ = value;
    setAccessibleName(value);
    updateGeometry();
    update();
}

double NumericText::scaleUnit()
{
    return TypeScale::shared().scaled(100, TextStyle::caption2);
}

namespace {
QFont numericFont(double size, QFont::Weight weight)
{
    QFont font = Font::system(size * NumericText::scaleUnit() / 100, weight);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * NumericText::scaleUnit() / 100))));
    return font;
}

QFont fitted(QFont font, const QString &value, double width)
{
    const double full = QFontMetricsF(font).horizontalAdvance(value);
    if (full <= width || full <= 0)
        return font;
    const double factor = std::max(0.6, width / full);
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor))));
    return font;
}
} // namespace

QFont NumericText::font() const
{
    return numericFont(size_, weight_);
}

QFont NumericText::fittedFont(double width) const
{
    return fitted(font(), value_, width);
}

void NumericText::paint(QPainter &painter, const QRectF &rect, const QString &value, double size,
                        QFont::Weight weight, const QColor &tint, Qt::Alignment alignment)
{
    painter.setFont(fitted(numericFont(size, weight), value, rect.width()));
    painter.setPen(tint);
    const QString shown = painter.fontMetrics().elidedText(value, Qt::ElideRight, int(rect.width()));
    painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

QSize NumericText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(value_))),
            static_cast<int>(std::ceil(metrics.height()))};
}

QSize NumericText::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return {static_cast<int>(std::ceil(hint.width() * 0.6)), hint.height()};
}

void NumericText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), value_, size_, weight_, tint_, Qt::AlignLeft);
}

#include "moc_NumericText.cpp"
