#include "ui/design/Spinner.h"

#include "core/ClockTimer.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"

#include <QPainter>

namespace {

constexpr int spinnerSteps = 12;

} // namespace

Spinner::Spinner(int side, QWidget *parent)
    : QWidget(parent)
    , turn_(new ClockTimer(80, ClockTimer::Kind::repeating, this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("In progress"));
    connect(turn_, &ClockTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spinnerSteps;
        update();
    });
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, &Spinner::follow);
}

void Spinner::setInk(std::function<QColor(const DesignEnv &env)> ink)
{
    ink_ = std::move(ink);
    update();
}

bool Spinner::isTurning() const
{
    return turn_->isActive();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const qreal stroke = qMax(1.5, width() / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    const QColor ink = ink_ ? ink_(env) : env.color(SystemColor::secondaryLabel);
    QColor faint = ink;
    faint.setAlphaF(ink.alphaF() * 0.25);
    painter.setPen(QPen(faint, stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(ink, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, (90 - step_ * 360 / spinnerSteps) * 16, -100 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    turn_->stop();
}

// Turns while it can be seen, unless the desktop asks for less motion.
void Spinner::follow()
{
    if (isVisible() && !AccessibilitySettings::shared().reduceMotion()) {
        if (!turn_->isActive())
            turn_->start();
    } else {
        turn_->stop();
    }
    update();
}

#include "moc_Spinner.cpp"
