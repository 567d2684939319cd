#include "ui/design/VTStyle.h"

#include "ui/design/VTColor.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

struct IndicatorLook {
    QColor fill;
    QColor outline;
    QColor mark;
};

IndicatorLook indicatorLook(const QStyleOption &option)
{
    const QPalette &palette = option.palette;
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    const bool sunken = option.state & QStyle::State_Sunken;
    IndicatorLook look;
    if (on) {
        look.fill = palette.color(QPalette::Highlight);
        look.outline = look.fill;
        look.mark = palette.color(QPalette::HighlightedText);
    } else {
        look.fill = palette.color(QPalette::Base);
        look.outline = VTStyle::indicatorOutline(palette);
        look.mark = palette.color(QPalette::Text);
    }
    if (sunken)
        look.fill = VTColor::mixOklab(look.fill, palette.color(QPalette::WindowText), 0.15);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
        look.outline = palette.color(QPalette::Highlight);
    return look;
}

void drawCheckBox(const QStyleOption &option, QPainter &painter)
{
    const IndicatorLook look = indicatorLook(option);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, 3, 3);
    const double side = box.width();
    QPen mark(look.mark, std::max(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    if (option.state & QStyle::State_NoChange) {
        painter.drawLine(QPointF(box.left() + side * 0.28, box.center().y()),
                         QPointF(box.right() - side * 0.28, box.center().y()));
    } else if (option.state & QStyle::State_On) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.43, box.top() + side * 0.71);
        tick.lineTo(box.left() + side * 0.76, box.top() + side * 0.30);
        painter.drawPath(tick);
    }
}

void drawRadioButton(const QStyleOption &option, QPainter &painter)
{
    const IndicatorLook look = indicatorLook(option);
    const QRectF circle = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawEllipse(circle);
    if (option.state & QStyle::State_On) {
        const double dot = circle.width() * 0.36;
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.mark);
        painter.drawEllipse(circle.center(), dot / 2, dot / 2);
    }
}

} // namespace

VTStyle::VTStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

QColor VTStyle::indicatorOutline(const QPalette &palette)
{
    return VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.6);
}

void VTStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    // A menu marks its checked items on the highlight, where Fusion's own marks read.
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || qobject_cast<const QMenu *>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorCheckBox)
        drawCheckBox(*option, *painter);
    else
        drawRadioButton(*option, *painter);
    painter->restore();
}

#include "moc_VTStyle.cpp"
