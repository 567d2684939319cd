#include "control/ReportedRouting.h"

ReportedRouting::Report ReportedRouting::at(int level, int destination) const
{
    const std::optional<int> stored = m_table.source(destination, level);
    if (!stored)
        return {};
    return {true, *stored == 0 ? std::nullopt : std::optional<int>(*stored - 1)};
}

void ReportedRouting::set(int level, int destination, std::optional<int> source)
{
    m_table.set(level, destination, source ? *source + 1 : 0);
}
