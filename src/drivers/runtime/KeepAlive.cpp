#include "drivers/runtime/KeepAlive.h"

#include "core/Clock.h"

KeepAlive::KeepAlive(Rules rules, Hooks hooks, QObject *parent)
    : QObject(parent)
    , rules_(rules)
    , hooks_(std::move(hooks))
    , timer_(rules.intervalMs, ClockTimer::Kind::repeating)
{
    QObject::connect(&timer_, &ClockTimer::timeout, this, &KeepAlive::fire);
}

void KeepAlive::start()
{
    timer_.start();
}

void KeepAlive::stop()
{
    timer_.stop();
}

void KeepAlive::fire()
{
    if (hooks_.paused && hooks_.paused())
        return;
    const qint64 silence = Clock::monotonicMs() - hooks_.lastInboundMs();
    if (silence > rules_.deadAfterMs) {
        timer_.stop();
        if (hooks_.dead)
            hooks_.dead();
    } else if (silence > rules_.probeAfterMs && hooks_.probe) {
        hooks_.probe();
    }
}

#include "moc_KeepAlive.cpp"
