#include "routelog/RouteLogGroups.h"

#include "core/Overloaded.h"

QUuid RouteLogGroup::id() const
{
    return std::visit(Overloaded{
                          [](const Single &single) { return single.entry->id; },
                          [](const Event &event) { return event.entry->id; },
                          [](const RouteLogPress &press) { return press.id; },
                          [](const RouteLogWindow &window) { return window.id; },
                      },
                      value);
}

std::optional<RouteLogEntry> RouteLogGroup::anchor() const
{
    return std::visit(Overloaded{
                          [](const Single &single) -> std::optional<RouteLogEntry> { return *single.entry; },
                          [](const Event &event) -> std::optional<RouteLogEntry> { return *event.entry; },
                          [](const RouteLogPress &press) -> std::optional<RouteLogEntry> {
                              if (press.members.isEmpty())
                                  return std::nullopt;
                              return press.members.first();
                          },
                          [](const RouteLogWindow &window) -> std::optional<RouteLogEntry> {
                              if (window.seam)
                                  return *window.seam;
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
    pushFront(RouteLogGroup{RouteLogGroup::Event{entry}});
}

void RouteLogGroups::pushFront(RouteLogGroup &&group)
{
    groups_.push_front(std::move(group));
    countsOf_.push_front(nullptr);
}

void RouteLogGroups::placeRoute(const RouteLogMembers::Shared &entry)
{
    const auto *press = entry->batch ? std::get_if<RouteLogBatch::Press>(&entry->batch->value) : nullptr;
    if (press) {
        placeInPress(entry, press->action);
        return;
    }
    if (const std::optional<QUuid> window = entry->window()) {
        placeInWindow(entry, *window, false);
        return;
    }
    pushFront(RouteLogGroup{RouteLogGroup::Single{entry}});
}

void RouteLogGroups::placeInWindow(const RouteLogMembers::Shared &entry, const QUuid &id, bool asSeam)
{
    RouteLogWindow *front = groups_.empty() ? nullptr : std::get_if<RouteLogWindow>(&groups_.front().value);
    if (!front || front->id != id) {
        pushFront(RouteLogGroup{RouteLogWindow{id, nullptr, {}}});
        front = &std::get<RouteLogWindow>(groups_.front().value);
    }
    if (asSeam)
        front->seam = entry;
    else
        front->members.prepend(entry);
}

void RouteLogGroups::placeInPress(const RouteLogMembers::Shared &entry,
                                  const std::shared_ptr<const RouteLogAction> &action)
{
    RouteLogPress *front = groups_.empty() ? nullptr : std::get_if<RouteLogPress>(&groups_.front().value);
    if (!front || front->action->id != action->id) {
        PressCounts &counts = pressCounts_[action->id];
        const bool continued = counts.groups > 0;
        counts.groups += 1;
        pushFront(RouteLogGroup{RouteLogPress{QUuid::createUuid(), action, {}, continued}});
        countsOf_.front() = &counts;
        front = &std::get<RouteLogPress>(groups_.front().value);
    }
    countsOf_.front()->echoed += 1;
    front->members.prepend(entry);
}

void RouteLogGroups::trimOldest()
{
    if (groups_.empty())
        return;
    RouteLogGroup &last = groups_.back();
    if (auto *press = std::get_if<RouteLogPress>(&last.value)) {
        press->members.removeLast();
        PressCounts *counts = countsOf_.back();
        counts->echoed -= 1;
        if (!press->members.isEmpty())
            return;
        if (--counts->groups == 0)
            pressCounts_.erase(press->action->id);
    } else if (auto *window = std::get_if<RouteLogWindow>(&last.value)) {
        if (!window->members.isEmpty()) {
            window->members.removeLast();
            if (!window->members.isEmpty() || window->seam)
                return;
        }
    }
    groups_.pop_back();
    countsOf_.pop_back();
}

void RouteLogGroups::replace(const RouteLogMembers::Shared &entry)
{
    const qsizetype reach = std::min<qsizetype>(replaceReach, qsizetype(groups_.size()));
    for (qsizetype i = 0; i < reach; ++i) {
        auto *single = std::get_if<RouteLogGroup::Single>(&groups_[size_t(i)].value);
        if (single && single->entry->seq == entry->seq) {
            single->entry = entry;
            return;
        }
    }
}

void RouteLogGroups::clear()
{
    groups_.clear();
    countsOf_.clear();
    pressCounts_.clear();
}

QHash<QUuid, qint64> RouteLogGroups::pressGroups() const
{
    QHash<QUuid, qint64> map;
    for (const auto &[id, counts] : pressCounts_)
        map.insert(id, counts.groups);
    return map;
}

QHash<QUuid, qint64> RouteLogGroups::echoedTotals() const
{
    QHash<QUuid, qint64> map;
    for (const auto &[id, counts] : pressCounts_)
        map.insert(id, counts.echoed);
    return map;
}

qint64 RouteLogGroups::echoedTotal(const RouteLogPress &run) const
{
    const auto found = pressCounts_.find(run.action->id);
    return found == pressCounts_.end() ? run.members.size() : found->second.echoed;
}
