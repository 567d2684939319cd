#include "core/RoutingTable.h"

#include "core/Port.h"

#include <algorithm>

const RoutingTable::Level *RoutingTable::findBySearch(int level) const
{
    const auto it = std::lower_bound(m_levels.begin(), m_levels.end(), level,
                                     [](const Level &entry, int index) { return entry.index < index; });
    return it != m_levels.end() && it->index == level ? &*it : nullptr;
}

RoutingTable::Level &RoutingTable::levelForWriting(int level)
{
    if (static_cast<size_t>(level) < m_levels.size() && m_levels[static_cast<size_t>(level)].index == level)
        return m_levels[static_cast<size_t>(level)];
    auto it = std::lower_bound(m_levels.begin(), m_levels.end(), level,
                               [](const Level &entry, int index) { return entry.index < index; });
    if (it == m_levels.end() || it->index != level)
        it = m_levels.insert(it, Level{level, {}});
    return *it;
}

void RoutingTable::set(int level, int destination, std::optional<int> source)
{
    if (level < 0 || level >= deviceIndexLimit || destination < 0 || destination >= deviceIndexLimit)
        return;
    if (!source || *source < 0) {
        clear(level, destination);
        return;
    }
    std::vector<int> &sources = levelForWriting(level).sources;
    const auto at = static_cast<size_t>(destination);
    if (at >= sources.size())
        sources.resize(at + 1, noSource);
    sources[at] = *source;
}

void RoutingTable::clear(int level, int destination)
{
    const Level *found = find(level);
    if (!found || static_cast<size_t>(destination) >= found->sources.size())
        return;
    const auto position = m_levels.begin() + (found - m_levels.data());
    std::vector<int> &sources = position->sources;
    sources[static_cast<size_t>(destination)] = noSource;
    while (!sources.empty() && sources.back() == noSource)
        sources.pop_back();
    if (sources.empty())
        m_levels.erase(position);
}

QList<Route> RoutingTable::routes() const
{
    QList<Route> result;
    for (const Level &level : m_levels) {
        for (size_t destination = 0; destination < level.sources.size(); ++destination) {
            if (level.sources[destination] != noSource)
                result.append(Route{level.index, static_cast<int>(destination), level.sources[destination]});
        }
    }
    return result;
}
