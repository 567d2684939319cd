#include "ui/compact/PhoneElidedLabel.h"

#include "ui/design/DesignEnv.h"

#include <QFontMetricsF>
#include <QLayout>
#include <QPainter>

#include <cmath>

PhoneElidedLabel::PhoneElidedLabel(const QFont &font, SystemColor color, Qt::TextElideMode elide,
                                   QWidget *parent)
    : QWidget(parent)
    , color_(color)
    , elide_(elide)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PhoneElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    // A label not shown yet does not reach its layout through updateGeometry; the layout would
    // keep the width of the old text.
    if (QWidget *parent = parentWidget(); parent && parent->layout())
        parent->layout()->invalidate();
    update();
}

void PhoneElidedLabel::setColor(SystemColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QSize PhoneElidedLabel::sizeHint() const
{
    // Rounded up with a pixel to spare: eliding measures in fractions and must find the text fits.
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1, fontMetrics().height()};
}

QSize PhoneElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void PhoneElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(DesignEnv::current().color(color_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text_, elide_, width()));
}

#include "moc_PhoneElidedLabel.cpp"
