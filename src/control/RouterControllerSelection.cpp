#include "control/RouterController.h"

namespace {

QList<int> sorted(const QSet<int> &set)
{
    QList<int> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

template<typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}

void RouterController::setTakeMode(TakeMode mode)
{
    if (!assign(m_takeMode, mode))
        return;
    notify();
    clearPending();
    if (mode == TakeMode::immediate)
        setMultiSelectMode(false);
}

void RouterController::setViewMode(RouteViewMode mode)
{
    if (assign(m_viewMode, mode))
        notify();
}

void RouterController::setPrimaryLevel(int level)
{
    if (assign(m_primaryLevel, level))
        notify();
}

void RouterController::setBreakawayLevels(const QSet<int> &levels)
{
    if (assign(m_breakawayLevels, levels))
        notify();
}

void RouterController::setMultiSelect(bool on)
{
    setMultiSelectMode(on);
}

void RouterController::setMultiSelectMode(bool on)
{
    if (!assign(m_multiSelectMode, on))
        return;
    notify();
    if (on)
        return;
    if (assign(m_selectedDestinations, {}))
        notify();
    if (m_takeMode == TakeMode::confirm)
        clearPending();
}

void RouterController::setDirection(RoutingDirection direction)
{
    if (assign(m_routingDirection, direction))
        notify();
    if (assign(m_selectedDestinations, {}))
        notify();
    if (assign(m_multiSelectMode, false))
        notify();
    clearPending();
}

QList<int> RouterController::activeLevels() const
{
    QList<int> all;
    QList<int> chosen;
    for (const RouterLevel &level : m_state.levels) {
        all.append(level.index);
        if (m_breakawayLevels.contains(level.index))
            chosen.append(level.index);
    }
    return chosen.isEmpty() ? all : chosen;
}

QList<int> RouterController::xyTargets() const
{
    if (!m_selectedDestinations.isEmpty())
        return sorted(m_selectedDestinations);
    if (m_selectedDestination)
        return {*m_selectedDestination};
    return {};
}

std::optional<RouterController::PendingTake> RouterController::pendingTake() const
{
    if (m_routingDirection == RoutingDirection::sourceLed && m_selectedSource && !m_pendingDestinations.isEmpty())
        return PendingTake{*m_selectedSource, sorted(m_pendingDestinations)};
    if (!m_pendingSource)
        return std::nullopt;
    if (!m_pendingDestinations.isEmpty())
        return PendingTake{*m_pendingSource, sorted(m_pendingDestinations)};
    if (m_pendingDestination)
        return PendingTake{*m_pendingSource, {*m_pendingDestination}};
    return std::nullopt;
}

bool RouterController::hasStaging() const
{
    return m_pendingDestination || m_pendingSource || !m_pendingDestinations.isEmpty();
}

QList<int> RouterController::selectAllReach() const
{
    QList<int> reach;
    for (const Port &port : filter(visibleDestinations(), m_destinationSearch)) {
        if (!m_state.isLocked(port.index))
            reach.append(port.index);
    }
    return reach;
}

namespace {

bool covers(const QSet<int> &set, const QList<int> &reach, bool searching)
{
    if (reach.isEmpty())
        return false;
    if (searching)
        return std::all_of(reach.cbegin(), reach.cend(), [&](int index) { return set.contains(index); });
    return set == QSet<int>(reach.cbegin(), reach.cend());
}

bool searchingIn(const QString &search)
{
    return !search.trimmed().isEmpty();
}

}

bool RouterController::allGanged() const
{
    return covers(m_selectedDestinations, selectAllReach(), searchingIn(m_destinationSearch));
}

bool RouterController::allDestinationsStaged() const
{
    return covers(m_pendingDestinations, selectAllReach(), searchingIn(m_destinationSearch));
}

void RouterController::clearPending()
{
    bool changed = assign(m_pendingDestination, std::optional<int>());
    changed = assign(m_pendingSource, std::optional<int>()) || changed;
    changed = assign(m_pendingDestinations, {}) || changed;
    if (changed)
        notify();
}

void RouterController::selectCrosspoint(int source, int destination)
{
    if (m_takeMode == TakeMode::immediate) {
        take(source, destination);
        return;
    }
    m_pendingDestinations.clear();
    m_pendingDestination = destination;
    m_pendingSource = source;
    notify();
}

void RouterController::selectDestination(int destination)
{
    if (m_takeMode != TakeMode::confirm)
        return;
    m_pendingDestinations.clear();
    m_pendingDestination = destination;
    m_pendingSource.reset();
    notify();
}

void RouterController::focusDestination(int destination)
{
    if (m_multiSelectMode && m_routingDirection == RoutingDirection::destinationLed) {
        toggleDestinationInGang(destination);
        return;
    }
    m_selectedDestination = destination;
    m_selectedDestinations.clear();
    if (m_takeMode == TakeMode::confirm) {
        m_pendingDestinations.clear();
        m_pendingDestination = destination;
        m_pendingSource.reset();
    }
    notify();
}

void RouterController::toggleDestinationInGang(int destination)
{
    if (m_routingDirection != RoutingDirection::destinationLed)
        return;
    QSet<int> gang = m_selectedDestinations;
    if (gang.isEmpty() && m_selectedDestination)
        gang.insert(*m_selectedDestination);
    const bool added = !gang.contains(destination);
    if (added)
        gang.insert(destination);
    else
        gang.remove(destination);
    m_selectedDestinations = gang.size() < 2 ? QSet<int>() : gang;
    if (added)
        m_selectedDestination = destination;
    else
        m_selectedDestination = gang.isEmpty() ? std::nullopt : std::optional<int>(sorted(gang).first());
    notify();
    if (m_takeMode == TakeMode::confirm) {
        const std::optional<int> staged = m_pendingSource;
        m_pendingDestination.reset();
        m_pendingDestinations.clear();
        if (staged)
            stageXY(*staged);
    }
}

void RouterController::selectAllInGang()
{
    if (!m_multiSelectMode)
        return;
    const QList<int> reach = selectAllReach();
    QSet<int> gang = searchingIn(m_destinationSearch) ? m_selectedDestinations : QSet<int>();
    gang.unite(QSet<int>(reach.cbegin(), reach.cend()));
    for (int locked : m_state.lockedDestinations.indexes())
        gang.remove(locked);
    if (assign(m_selectedDestinations, gang))
        notify();
}

void RouterController::deselectAllInGang()
{
    m_selectedDestinations.clear();
    m_selectedDestination.reset();
    notify();
    if (m_takeMode == TakeMode::confirm)
        clearPending();
}

void RouterController::chooseSource(int source)
{
    const QList<int> targets = xyTargets();
    if (targets.isEmpty())
        return;
    if (m_takeMode == TakeMode::confirm) {
        stageXY(source);
        return;
    }
    withUndoGroup(undoLabel(source, targets), [&] {
        for (int target : targets)
            take(source, target);
    });
}

void RouterController::stageXY(int source)
{
    const QList<int> targets = xyTargets();
    if (targets.isEmpty())
        return;
    if (targets.size() == 1) {
        m_pendingDestinations.clear();
        m_pendingDestination = targets.first();
    } else {
        m_pendingDestination.reset();
        m_pendingDestinations = QSet<int>(targets.cbegin(), targets.cend());
    }
    m_pendingSource = source;
    notify();
}

void RouterController::focusSource(int source)
{
    m_selectedSource = source;
    m_pendingDestinations.clear();
    m_pendingDestination.reset();
    m_pendingSource.reset();
    notify();
}

void RouterController::assignDestination(int destination)
{
    if (!m_selectedSource)
        return;
    if (m_takeMode == TakeMode::immediate) {
        take(*m_selectedSource, destination);
        return;
    }
    if (m_pendingDestinations.contains(destination))
        m_pendingDestinations.remove(destination);
    else if (!m_state.isLocked(destination))
        m_pendingDestinations.insert(destination);
    else
        return;
    notify();
}

void RouterController::selectAllDestinations()
{
    if (m_routingDirection != RoutingDirection::sourceLed || !m_selectedSource)
        return;
    setTakeMode(TakeMode::confirm);
    m_pendingDestination.reset();
    m_pendingSource.reset();
    const QList<int> reach = selectAllReach();
    QSet<int> staged = searchingIn(m_destinationSearch) ? m_pendingDestinations : QSet<int>();
    staged.unite(QSet<int>(reach.cbegin(), reach.cend()));
    for (int locked : m_state.lockedDestinations.indexes())
        staged.remove(locked);
    m_pendingDestinations = staged;
    notify();
}

RouterController::SourceFanOut RouterController::fanOut(int source, std::optional<int> level) const
{
    const int onLevel = level.value_or(m_primaryLevel);
    SourceFanOut result;
    const QList<Route> routes = m_state.routing.routes();
    const bool reportedLevel = std::any_of(routes.cbegin(), routes.cend(), [&](const Route &route) { return route.level == onLevel; });
    if (!reportedLevel) {
        result.unreportedCount = int(m_state.destinations.size());
        return result;
    }
    result.levelReported = true;
    for (const Port &port : m_state.destinations) {
        const std::optional<int> carried = m_state.source(port.index, onLevel);
        if (!carried)
            result.unreportedCount += 1;
        else if (*carried == source)
            result.destinations.append(port.index);
    }
    return result;
}
