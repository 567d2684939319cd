#include "ui/design/TimeTicker.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"

#include <QEvent>
#include <QWidget>

TimeTicker::TimeTicker(QWidget *shown, Draw draw)
    : QObject(shown)
    , shown_(shown)
    , draw_(std::move(draw))
    , timer_(new ClockTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &ClockTimer::timeout, this, &TimeTicker::redraw);
    shown_->installEventFilter(this);
}

void TimeTicker::redraw()
{
    const std::optional<qint64> stays = draw_(Clock::now());
    if (stays && shown_->isVisible())
        timer_->start(std::max<qint64>(*stays, 1));
    else
        timer_->stop();
}

bool TimeTicker::isTicking() const
{
    return timer_->isActive();
}

bool TimeTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == shown_) {
        // Show and Hide reach the widget also when an ancestor comes or goes.
        if (event->type() == QEvent::Show)
            redraw();
        else if (event->type() == QEvent::Hide)
            timer_->stop();
    }
    return QObject::eventFilter(watched, event);
}

qint64 TimeTicker::untilNext(qint64 elapsedMs, qint64 unitMs)
{
    if (elapsedMs < 0)
        return -elapsedMs;
    return unitMs - elapsedMs % unitMs;
}

qint64 TimeTicker::relativeUnitMs(qint64 elapsedMs)
{
    constexpr qint64 second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
    return elapsedMs < minute ? second : elapsedMs < hour ? minute : elapsedMs < day ? hour : day;
}

#include "moc_TimeTicker.cpp"
