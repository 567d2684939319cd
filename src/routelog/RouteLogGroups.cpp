#include "routelog/RouteLogGroups.h"

#include "core/Overloaded.h"

QUuid RouteLogGroup::id() const
{
    return std::visit(Overloaded{
                          [](const Single &single) { return single.entry.id; },
                          [](const Event &event) { return event.entry.id; },
                          [](const RouteLogPress &press) { return press.id; },
                          [](const RouteLogWindow &window) { return window.id; },
                      },
                      value);
}

std::optional<RouteLogEntry> RouteLogGroup::anchor() const
{
    return std::visit(Overloaded{
                          [](const Single &single) -> std::optional<RouteLogEntry> { return single.entry; },
                          [](const Event &event) -> std::optional<RouteLogEntry> { return event.entry; },
                          [](const RouteLogPress &press) -> std::optional<RouteLogEntry> {
                              if (press.members.isEmpty())
                                  return std::nullopt;
                              return press.members.first();
                          },
                          [](const RouteLogWindow &window) -> std::optional<RouteLogEntry> {
                              if (window.seam)
                                  return window.seam;
                              if (window.members.isEmpty())
                                  return std::nullopt;
                              return window.members.first();
                          },
                      },
                      value);
}

void RouteLogGroups::place(const RouteLogMembers::Shared &entry)
{
    const std::optional<QUuid> window = entry->window();
    if (window && std::holds_alternative<RouteLogKind::LinkBack>(entry->kind.value)) {
        placeInWindow(entry, *window, true);
        return;
    }
    if (entry->kind.isRoute()) {
        placeRoute(entry);
        return;
    }
    pushFront(RouteLogGroup{RouteLogGroup::Event{*entry}});
}

void RouteLogGroups::pushFront(RouteLogGroup &&group)
{
    m_groups.push_front(std::move(group));
    m_countsOf.push_front(nullptr);
}

void RouteLogGroups::placeRoute(const RouteLogMembers::Shared &entry)
{
    if (const RouteLogAction *action = entry->press()) {
        placeInPress(entry, *action);
        return;
    }
    if (const std::optional<QUuid> window = entry->window()) {
        placeInWindow(entry, *window, false);
        return;
    }
    pushFront(RouteLogGroup{RouteLogGroup::Single{*entry}});
}

void RouteLogGroups::placeInWindow(const RouteLogMembers::Shared &entry, const QUuid &id, bool asSeam)
{
    RouteLogWindow *front = m_groups.empty() ? nullptr : std::get_if<RouteLogWindow>(&m_groups.front().value);
    if (!front || front->id != id) {
        pushFront(RouteLogGroup{RouteLogWindow{id, std::nullopt, {}}});
        front = &std::get<RouteLogWindow>(m_groups.front().value);
    }
    if (asSeam)
        front->seam = *entry;
    else
        front->members.prepend(entry);
}

void RouteLogGroups::placeInPress(const RouteLogMembers::Shared &entry, const RouteLogAction &action)
{
    RouteLogPress *front = m_groups.empty() ? nullptr : std::get_if<RouteLogPress>(&m_groups.front().value);
    if (!front || front->action.id != action.id) {
        PressCounts &counts = m_pressCounts[action.id];
        const bool continued = counts.groups > 0;
        counts.groups += 1;
        pushFront(RouteLogGroup{RouteLogPress{QUuid::createUuid(), action, {}, continued}});
        m_countsOf.front() = &counts;
        front = &std::get<RouteLogPress>(m_groups.front().value);
    }
    m_countsOf.front()->echoed += 1;
    front->members.prepend(entry);
}

void RouteLogGroups::trimOldest()
{
    if (m_groups.empty())
        return;
    RouteLogGroup &last = m_groups.back();
    if (auto *press = std::get_if<RouteLogPress>(&last.value)) {
        press->members.removeLast();
        PressCounts *counts = m_countsOf.back();
        counts->echoed -= 1;
        if (!press->members.isEmpty())
            return;
        if (--counts->groups == 0)
            m_pressCounts.erase(press->action.id);
    } else if (auto *window = std::get_if<RouteLogWindow>(&last.value)) {
        if (!window->members.isEmpty()) {
            window->members.removeLast();
            if (!window->members.isEmpty() || window->seam)
                return;
        }
    }
    m_groups.pop_back();
    m_countsOf.pop_back();
}

void RouteLogGroups::replace(const RouteLogEntry &entry)
{
    const qsizetype reach = std::min<qsizetype>(replaceReach, qsizetype(m_groups.size()));
    for (qsizetype i = 0; i < reach; ++i) {
        auto *single = std::get_if<RouteLogGroup::Single>(&m_groups[size_t(i)].value);
        if (single && single->entry.seq == entry.seq) {
            single->entry = entry;
            return;
        }
    }
}

void RouteLogGroups::clear()
{
    m_groups.clear();
    m_countsOf.clear();
    m_pressCounts.clear();
}

QHash<QUuid, qint64> RouteLogGroups::pressGroups() const
{
    QHash<QUuid, qint64> map;
    for (const auto &[id, counts] : m_pressCounts)
        map.insert(id, counts.groups);
    return map;
}

QHash<QUuid, qint64> RouteLogGroups::echoedTotals() const
{
    QHash<QUuid, qint64> map;
    for (const auto &[id, counts] : m_pressCounts)
        map.insert(id, counts.echoed);
    return map;
}

qint64 RouteLogGroups::echoedTotal(const QUuid &press) const
{
    const auto found = m_pressCounts.find(press);
    return found == m_pressCounts.end() ? 0 : found->second.echoed;
}
