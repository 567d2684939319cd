#include "control/InFlightMarks.h"

int InFlightMarks::mark(const QList<int> &destinations)
{
    if (destinations.isEmpty())
        return 0;
    const int serial = ++m_nextSerial;
    for (int destination : destinations) {
        m_serial.insert(destination, serial);
        m_destinations.insert(destination);
    }
    return serial;
}

bool InFlightMarks::clear(const QList<int> &destinations, std::optional<int> serial)
{
    bool cleared = false;
    for (int destination : destinations) {
        const auto it = m_serial.constFind(destination);
        if (it == m_serial.cend() || (serial && *it != *serial))
            continue;
        m_serial.erase(it);
        m_destinations.remove(destination);
        cleared = true;
    }
    return cleared;
}

bool InFlightMarks::clear(int destination)
{
    if (!m_serial.remove(destination))
        return false;
    m_destinations.remove(destination);
    return true;
}

bool InFlightMarks::clearAll()
{
    if (m_serial.isEmpty())
        return false;
    m_serial.clear();
    m_destinations = IndexSet();
    return true;
}
