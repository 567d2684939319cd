#include "ui/design/PulseRing.h"

#include "ui/design/AccessibilitySettings.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

PulseRing::PulseRing(const QColor &color, double diameter, QWidget *parent)
    : QWidget(parent)
    , color_(color)
    , diameter_(diameter)
    , animation_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(900);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, &PulseRing::restart);
}

double PulseRing::easedPhase(double linearPhase)
{
    // Eases out: fast at first, slowing toward the large faded ring.
    const double t = std::clamp(linearPhase, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

void PulseRing::paint(QPainter &painter, const QPointF &centre, double diameter, const QColor &color,
                      double phase)
{
    const double eased = easedPhase(phase);
    const double scale = 0.55 + 0.45 * eased;
    const double side = 1.4 * diameter * scale;
    const double line = 1.5 * scale;
    QColor stroke = color;
    stroke.setAlphaF(color.alphaF() * 0.7 * (1 - eased));
    if (stroke.alphaF() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(stroke, line));
    painter.setBrush(Qt::NoBrush);
    const double inset = line / 2;
    painter.drawEllipse(
        QRectF(centre.x() - side / 2 + inset, centre.y() - side / 2 + inset, side - line, side - line));
    painter.restore();
}

double PulseRing::phase() const
{
    return animation_->currentValue().toDouble();
}

bool PulseRing::isPulsing() const
{
    return animation_->state() == QAbstractAnimation::Running;
}

QSize PulseRing::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(1.4 * diameter_));
    return {side, side};
}

void PulseRing::paintEvent(QPaintEvent *)
{
    if (!isPulsing())
        return;
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), diameter_, color_, phase());
}

void PulseRing::showEvent(QShowEvent *)
{
    restart();
}

void PulseRing::hideEvent(QHideEvent *)
{
    animation_->stop();
}

void PulseRing::restart()
{
    animation_->stop();
    if (isVisible() && !AccessibilitySettings::shared().reduceMotion())
        animation_->start();
    update();
}

#include "moc_PulseRing.cpp"
