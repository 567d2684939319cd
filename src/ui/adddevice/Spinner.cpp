/*
 * Draws a three-quarter arc whose start follows a step counter; a timer advances the counter and
 * asks for a repaint, and showing or hiding the widget starts or stops that timer.
 */
#include "ui/adddevice/Spinner.h"

#include "ui/design/DesignEnv.h"

#include <QPainter>
#include <QTimer>

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
    , timer_(new QTimer(this))
{
    setFixedSize(16, 16);
    setAccessibleName(QStringLiteral("In progress"));
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    painter.setPen(QPen(env.color(SystemColor::secondaryLabel), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree anticlockwise, so falling starts (90, then 60) turn the arc
    // clockwise.
    painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), (90 - step_ * 30) * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    timer_->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    timer_->stop();
    QWidget::hideEvent(event);
}

#include "moc_Spinner.cpp"
