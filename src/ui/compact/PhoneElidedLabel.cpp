#include "ui/compact/PhoneElidedLabel.h"

#include "ui/design/DesignEnv.h"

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
    return {int(std::ceil(fontMetrics().horizontalAdvance(text_))), fontMetrics().height()};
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
