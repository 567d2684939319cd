#include "ui/design/VTButtonLook.h"

#include "ui/design/Contrast.h"
#include "ui/design/VTColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

QColor panelFill(const QStyleOption &option, bool isDefault)
{
    const QPalette &palette = option.palette;
    QColor fill = isDefault ? VTButtonLook::defaultFill(palette) : palette.color(QPalette::Button);
    if (!(option.state & QStyle::State_Enabled))
        return VTColor::mixOklab(fill, palette.color(QPalette::Window), 0.4);
    const QColor text = palette.color(QPalette::WindowText);
    if (option.state & QStyle::State_Sunken)
        return VTColor::mixOklab(fill, text, 0.14);
    if (option.state & QStyle::State_On)
        return VTColor::mixOklab(fill, text, 0.1);
    if (option.state & QStyle::State_MouseOver)
        return VTColor::mixOklab(fill, text, 0.04);
    return fill;
}

} // namespace

void VTButtonLook::paintPanel(QPainter &painter, const QRectF &rect, const QStyleOption &option,
                              bool isDefault)
{
    const QPalette &palette = option.palette;
    const QRectF shape = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = panelFill(option, isDefault);
    // The hairline keeps a light button apart from a light card, and a dark one from a dark card.
    const QColor line = isDefault
        ? fill
        : VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.28);
    painter.setPen(QPen(line, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

double VTButtonLook::centredBaseline(const QRectF &rect, const QFontMetrics &metrics)
{
    return rect.center().y() + (metrics.ascent() - metrics.descent()) / 2.0;
}

void VTButtonLook::paintChevron(QPainter &painter, double centreX, double baseline,
                                const QFontMetrics &metrics, const QColor &color)
{
    const double middle = baseline - metrics.xHeight() / 2.0;
    const double half = std::max(2.5, metrics.xHeight() * 0.32);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    chevron.moveTo(centreX - half, middle - half / 2);
    chevron.lineTo(centreX, middle + half / 2);
    chevron.lineTo(centreX + half, middle - half / 2);
    painter.drawPath(chevron);
    painter.restore();
}

QColor VTButtonLook::defaultFill(const QPalette &palette)
{
    return Contrast::readableFill(palette.color(QPalette::Highlight),
                                  palette.color(QPalette::HighlightedText), Contrast::text * 1.1);
}

bool VTButtonLook::wantsMenuIndicator(const QWidget *widget)
{
    return !widget || !widget->property(noMenuIndicator).toBool();
}
