/*
 * Draws a turning arc over a faint ring in the palette's text colour. A timer advances the angle
 * and asks for a repaint, and showing or hiding the widget starts or stops it.
 */
#include "app/BusySpinner.h"

#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(int side, QWidget *parent)
    : QWidget(parent)
    , turn_(new QTimer(this))
{
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("In progress"));
    // Twelve steps of 30 degrees at 80 ms make one turn in just under a second.
    turn_->setInterval(80);
    connect(turn_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An eighth of the width, but at least 1.5: a side of 16 gives 2.
    const qreal stroke = qMax(1.5, width() / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.15);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(ring);
    QColor arc = palette().color(QPalette::WindowText);
    arc.setAlphaF(0.6);
    painter.setPen(QPen(arc, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated start angle
    // turns the 100-degree arc clockwise.
    painter.drawArc(ring, -angle_ * 16, 100 * 16);
}

// The timer runs only while the indicator can be seen.
void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    turn_->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    turn_->stop();
}

#include "moc_BusySpinner.cpp"
