#include "control/LiveReadout.h"

#include "core/Clock.h"

LiveReadout::LiveReadout(QObject *parent)
    : QObject(parent)
    , at_(Clock::now())
{ }

bool LiveReadout::setRaw(const QString &key, const QString &value)
{
    const auto it = raw_.constFind(key);
    if (it != raw_.cend() && *it == value)
        return false;
    raw_.insert(key, value);
    Q_EMIT changed();
    return true;
}

void LiveReadout::setTimecode(const QString &timecode)
{
    if (timecode == timecode_)
        return;
    timecode_ = timecode;
    at_ = Clock::now();
    Q_EMIT changed();
}

#include "moc_LiveReadout.cpp"
