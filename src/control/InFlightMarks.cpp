#include "control/InFlightMarks.h"

#include "core/Port.h"

int InFlightMarks::serialOf(int destination) const
{
    const auto at = static_cast<size_t>(destination);
    return destination >= 0 && at < serial_.size() ? serial_[at] : 0;
}

int InFlightMarks::mark(const QList<int> &destinations, qint64 dueMs)
{
    if (destinations.isEmpty())
        return 0;
    const int serial = ++nextSerial_;
    expiries_.push_back({dueMs, serial, destinations});
    for (int destination : destinations) {
        if (destination < 0 || destination >= deviceIndexLimit)
            continue;
        const auto at = static_cast<size_t>(destination);
        if (at >= serial_.size())
            serial_.resize(at + 1, 0);
        serial_[at] = serial;
        destinations_.insert(destination);
    }
    return serial;
}

bool InFlightMarks::expire(qint64 nowMs)
{
    bool cleared = false;
    while (!expiries_.empty() && expiries_.front().dueMs <= nowMs) {
        const Expiry due = std::move(expiries_.front());
        expiries_.pop_front();
        cleared = clear(due.destinations, due.serial) || cleared;
    }
    return cleared;
}

std::optional<qint64> InFlightMarks::nextDueMs() const
{
    if (expiries_.empty())
        return std::nullopt;
    return expiries_.front().dueMs;
}

bool InFlightMarks::clear(const QList<int> &destinations, std::optional<int> serial)
{
    bool cleared = false;
    for (int destination : destinations) {
        const int marked = serialOf(destination);
        if (marked == 0 || (serial && marked != *serial))
            continue;
        serial_[static_cast<size_t>(destination)] = 0;
        destinations_.remove(destination);
        cleared = true;
    }
    return cleared;
}

bool InFlightMarks::clear(int destination)
{
    if (serialOf(destination) == 0)
        return false;
    serial_[static_cast<size_t>(destination)] = 0;
    destinations_.remove(destination);
    return true;
}

bool InFlightMarks::clearAll()
{
    // Serials only grow, so what was queued could clear nothing any more.
    expiries_.clear();
    if (destinations_.isEmpty())
        return false;
    serial_.clear();
    destinations_ = IndexSet();
    return true;
}
