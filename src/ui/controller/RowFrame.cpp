/*
 * Paints a rounded, translucent box with a thin outline, looking its colours up again on each
 * paint.
 */
#include "ui/controller/RowFrame.h"

#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QPainter>

RowFrame::RowFrame(QWidget *parent)
    : QFrame(parent)
{ }

void RowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    painter.setBrush(VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    // Half a pixel in on each side keeps the whole 1-wide outline inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

#include "moc_RowFrame.cpp"
