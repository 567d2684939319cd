#include "control/InFlightMarks.h"

#include "core/Port.h"

int InFlightMarks::serialOf(int destination) const
{
    const auto at = static_cast<size_t>(destination);
    return destination >= 0 && at < m_serial.size() ? m_serial[at] : 0;
}

int InFlightMarks::mark(const QList<int> &destinations)
{
    if (destinations.isEmpty())
        return 0;
    const int serial = ++m_nextSerial;
    for (int destination : destinations) {
        if (destination < 0 || destination >= deviceIndexLimit)
            continue;
        const auto at = static_cast<size_t>(destination);
        if (at >= m_serial.size())
            m_serial.resize(at + 1, 0);
        m_serial[at] = serial;
        m_destinations.insert(destination);
    }
    return serial;
}

bool InFlightMarks::clear(const QList<int> &destinations, std::optional<int> serial)
{
    bool cleared = false;
    for (int destination : destinations) {
        const int marked = serialOf(destination);
        if (marked == 0 || (serial && marked != *serial))
            continue;
        m_serial[static_cast<size_t>(destination)] = 0;
        m_destinations.remove(destination);
        cleared = true;
    }
    return cleared;
}

bool InFlightMarks::clear(int destination)
{
    if (serialOf(destination) == 0)
        return false;
    m_serial[static_cast<size_t>(destination)] = 0;
    m_destinations.remove(destination);
    return true;
}

bool InFlightMarks::clearAll()
{
    if (m_destinations.isEmpty())
        return false;
    m_serial.clear();
    m_destinations = IndexSet();
    return true;
}
