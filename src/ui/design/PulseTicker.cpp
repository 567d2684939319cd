#include "ui/design/PulseTicker.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"

#include <QWidget>

PulseTicker::PulseTicker(QWidget *surface)
    : QObject(surface)
    , surface_(surface)
    , timer_(new ClockTimer(frameMs, ClockTimer::Kind::repeating, this))
{
    connect(timer_, &ClockTimer::timeout, this, &PulseTicker::tick);
}

double PulseTicker::phase(const QRect &area)
{
    drawn_ += area;
    if (!timer_->isActive())
        timer_->start();
    return double(Clock::monotonicMs() % periodMs) / periodMs;
}

bool PulseTicker::isTicking() const
{
    return timer_->isActive();
}

void PulseTicker::tick()
{
    if (drawn_.isEmpty() || !surface_) {
        timer_->stop();
        return;
    }
    const QRegion due = std::exchange(drawn_, QRegion());
    surface_->update(due);
}

#include "moc_PulseTicker.cpp"
