#include "ui/design/VTScrollBarLook.h"

#include "ui/design/VTColor.h"

#include <QPainter>
#include <QStyleOption>

namespace {

bool isHorizontal(const QStyleOptionSlider &option)
{
    return option.orientation == Qt::Horizontal;
}

// The thumb along the bar's length: its start and its length, in the bar's own coordinates.
std::pair<int, int> thumbSpan(const QStyleOptionSlider &option)
{
    const int length = isHorizontal(option) ? option.rect.width() : option.rect.height();
    const qint64 range = qint64(option.maximum) - option.minimum;
    int thumb = length;
    if (range > 0) {
        const qint64 page = std::max(option.pageStep, 1);
        thumb = int(qint64(length) * page / (range + page));
        thumb = std::clamp(thumb, std::min(VTScrollBarLook::thumbMinimum, length), length);
    }
    const int start = QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition,
                                                      length - thumb, option.upsideDown);
    return {start, thumb};
}

// A span along the bar, mirrored in a right-to-left layout as every other control is.
QRect along(const QStyleOptionSlider &option, int start, int length)
{
    const QRect &bar = option.rect;
    const QRect span = isHorizontal(option) ? QRect(bar.left() + start, bar.top(), length, bar.height())
                                            : QRect(bar.left(), bar.top() + start, bar.width(), length);
    return QStyle::visualRect(option.direction, bar, span);
}

QColor thumbFill(const QStyleOptionSlider &option)
{
    const QPalette &palette = option.palette;
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    if (!(option.state & QStyle::State_Enabled))
        return VTColor::mixOklab(window, text, 0.18);
    const bool onThumb = option.activeSubControls & QStyle::SC_ScrollBarSlider;
    if (onThumb && (option.state & QStyle::State_Sunken))
        return VTColor::mixOklab(window, text, 0.62);
    if (onThumb && (option.state & QStyle::State_MouseOver))
        return VTColor::mixOklab(window, text, 0.5);
    return VTColor::mixOklab(window, text, 0.38);
}

} // namespace

QRect VTScrollBarLook::subControlRect(const QStyleOptionSlider &option, QStyle::SubControl part)
{
    const auto [start, thumb] = thumbSpan(option);
    const int length = isHorizontal(option) ? option.rect.width() : option.rect.height();
    switch (part) {
    case QStyle::SC_ScrollBarGroove:
        return option.rect;
    case QStyle::SC_ScrollBarSlider:
        return along(option, start, thumb);
    case QStyle::SC_ScrollBarSubPage:
        return along(option, 0, start);
    case QStyle::SC_ScrollBarAddPage:
        return along(option, start + thumb, length - start - thumb);
    default:
        return {};
    }
}

void VTScrollBarLook::paint(QPainter &painter, const QStyleOptionSlider &option)
{
    const QPalette &palette = option.palette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(
        option.rect,
        VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.04));
    // A hairline on the side that faces the content parts the track from it.
    painter.setPen(
        VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.12));
    if (isHorizontal(option))
        painter.drawLine(option.rect.topLeft(), option.rect.topRight());
    else
        painter.drawLine(option.rect.topLeft(), option.rect.bottomLeft());
    if (option.maximum > option.minimum) {
        // Clear of the track's edges across the bar, a little shorter than its span along it.
        const double across = 3;
        const double lengthwise = 2;
        const QRectF span = subControlRect(option, QStyle::SC_ScrollBarSlider);
        const QRectF thumb = isHorizontal(option) ? span.adjusted(lengthwise, across, -lengthwise, -across)
                                                  : span.adjusted(across, lengthwise, -across, -lengthwise);
        const double radius = std::min(thumb.width(), thumb.height()) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumbFill(option));
        painter.drawRoundedRect(thumb, radius, radius);
    }
    painter.restore();
}
