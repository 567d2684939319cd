/*
 * Paints a small fixed-size sketch of a wall from its window count alone, taking the block
 * geometry from SwitcherReadings::thumbnailRects and repainting when the count changes.
 */
#include "ui/switcher/PresetThumbnail.h"

#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QPainter>
#include <QPainterPath>

PresetThumbnail::PresetThumbnail(int windowCount, QWidget *parent)
    : QWidget(parent)
    , windowCount_(windowCount)
{
    setFixedSize(44, 26);
    // Mouse events pass through to the widget beneath, so the sketch does not swallow clicks meant
    // for its parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PresetThumbnail::setWindowCount(int windowCount)
{
    if (windowCount == windowCount_)
        return;
    windowCount_ = windowCount;
    update();
}

void PresetThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so the blocks use the current scheme's colour.
    const QColor fill = VTColor::withAlpha(SystemColors::current(SystemColor::secondaryLabel), 0.55);
    for (const QRectF &block : SwitcherReadings::thumbnailRects(windowCount_, QSizeF(size()))) {
        QPainterPath shape;
        shape.addRoundedRect(block, 1.5, 1.5);
        painter.fillPath(shape, fill);
    }
}

#include "moc_PresetThumbnail.cpp"
