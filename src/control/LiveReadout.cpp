#include "control/LiveReadout.h"

#include "core/Clock.h"

LiveReadout::LiveReadout(QObject *parent)
    : QObject(parent)
    , m_at(Clock::now())
{
}

bool LiveReadout::setRaw(const QString &key, const QString &value)
{
    const auto it = m_raw.constFind(key);
    if (it != m_raw.cend() && *it == value)
        return false;
    m_raw.insert(key, value);
    Q_EMIT changed();
    return true;
}

void LiveReadout::setTimecode(const QString &timecode)
{
    if (timecode == m_timecode)
        return;
    m_timecode = timecode;
    m_at = Clock::now();
    Q_EMIT changed();
}
