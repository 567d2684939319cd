#include "core/PortNumbers.h"

#include <algorithm>

void PortNumbers::follow(const QList<Port> &ports)
{
    const bool same = std::equal(shown_.cbegin(), shown_.cend(), ports.cbegin(), ports.cend(),
                                 [](qint64 number, const Port &port) { return number == port.number(); });
    if (same)
        return;
    shown_.clear();
    first_.clear();
    shown_.reserve(size_t(ports.size()));
    first_.reserve(ports.size());
    for (const Port &port : ports)
        shown_.push_back(port.number());
    // From the end, so that where a number repeats, the first port's place is written last.
    for (qsizetype at = ports.size(); at-- > 0;)
        first_.insert(shown_[size_t(at)], at);
}

std::optional<qsizetype> PortNumbers::find(qint64 number) const
{
    const auto found = first_.constFind(number);
    return found != first_.constEnd() ? std::optional<qsizetype>(*found) : std::nullopt;
}
