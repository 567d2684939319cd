#include "control/CrosspointSelection.h"

#include "control/RouterController.h"

namespace {

QList<int> sorted(const QSet<int> &set)
{
    QList<int> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

template <typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

CrosspointSelection::CrosspointSelection(RouterController &controller, TakeMode takeMode,
                                         std::function<void()> changed)
    : controller_(controller)
    , changed_(std::move(changed))
    , takeMode_(takeMode)
{ }

void CrosspointSelection::setTakeMode(TakeMode mode)
{
    if (!assign(takeMode_, mode))
        return;
    changed_();
    clearPending();
    if (mode == TakeMode::immediate)
        setMultiSelect(false);
}

void CrosspointSelection::setPrimaryLevel(int level)
{
    if (assign(primaryLevel_, level))
        changed_();
}

void CrosspointSelection::setSelectedDestination(std::optional<int> destination)
{
    if (assign(selectedDestination_, destination))
        changed_();
}

void CrosspointSelection::setBreakawayLevels(const QSet<int> &levels)
{
    if (assign(breakawayLevels_, levels))
        changed_();
}

void CrosspointSelection::setMultiSelect(bool on)
{
    if (!assign(multiSelectMode_, on))
        return;
    changed_();
    if (on)
        return;
    if (assign(selectedDestinations_, {}))
        changed_();
    if (takeMode_ == TakeMode::confirm)
        clearPending();
}

void CrosspointSelection::setDirection(RoutingDirection direction)
{
    if (assign(routingDirection_, direction))
        changed_();
    if (assign(selectedDestinations_, {}))
        changed_();
    if (assign(multiSelectMode_, false))
        changed_();
    clearPending();
}

QList<int> CrosspointSelection::activeLevels() const
{
    QList<int> all;
    QList<int> chosen;
    for (const RouterLevel &level : controller_.state().levels) {
        all.append(level.index);
        if (breakawayLevels_.contains(level.index))
            chosen.append(level.index);
    }
    return chosen.isEmpty() ? all : chosen;
}

QList<int> CrosspointSelection::xyTargets() const
{
    if (!selectedDestinations_.isEmpty())
        return sorted(selectedDestinations_);
    if (selectedDestination_)
        return {*selectedDestination_};
    return {};
}

std::optional<CrosspointSelection::PendingTake> CrosspointSelection::pendingTake() const
{
    if (routingDirection_ == RoutingDirection::sourceLed && selectedSource_ &&
        !pendingDestinations_.isEmpty())
        return PendingTake{*selectedSource_, sorted(pendingDestinations_)};
    if (!pendingSource_)
        return std::nullopt;
    if (!pendingDestinations_.isEmpty())
        return PendingTake{*pendingSource_, sorted(pendingDestinations_)};
    if (pendingDestination_)
        return PendingTake{*pendingSource_, {*pendingDestination_}};
    return std::nullopt;
}

bool CrosspointSelection::hasStaging() const
{
    return pendingDestination_ || pendingSource_ || !pendingDestinations_.isEmpty();
}

QList<int> CrosspointSelection::selectAllReach() const
{
    QList<int> reach;
    for (const Port &port :
         RouterController::filter(controller_.visibleDestinations(), controller_.destinationSearch())) {
        if (!controller_.state().isLocked(port.index))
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

} // namespace

bool CrosspointSelection::allGanged() const
{
    return covers(selectedDestinations_, selectAllReach(), searchingIn(controller_.destinationSearch()));
}

bool CrosspointSelection::allDestinationsStaged() const
{
    return covers(pendingDestinations_, selectAllReach(), searchingIn(controller_.destinationSearch()));
}

void CrosspointSelection::clearPending()
{
    bool changed = assign(pendingDestination_, std::optional<int>());
    changed = assign(pendingSource_, std::optional<int>()) || changed;
    changed = assign(pendingDestinations_, {}) || changed;
    if (changed)
        changed_();
}

void CrosspointSelection::selectCrosspoint(int source, int destination)
{
    if (takeMode_ == TakeMode::immediate) {
        controller_.take(source, destination);
        return;
    }
    pendingDestinations_.clear();
    pendingDestination_ = destination;
    pendingSource_ = source;
    changed_();
}

void CrosspointSelection::selectDestination(int destination)
{
    if (takeMode_ != TakeMode::confirm)
        return;
    pendingDestinations_.clear();
    pendingDestination_ = destination;
    pendingSource_.reset();
    changed_();
}

void CrosspointSelection::focusDestination(int destination)
{
    if (multiSelectMode_ && routingDirection_ == RoutingDirection::destinationLed) {
        toggleDestinationInGang(destination);
        return;
    }
    selectedDestination_ = destination;
    selectedDestinations_.clear();
    if (takeMode_ == TakeMode::confirm) {
        pendingDestinations_.clear();
        pendingDestination_ = destination;
        pendingSource_.reset();
    }
    changed_();
}

void CrosspointSelection::toggleDestinationInGang(int destination)
{
    if (routingDirection_ != RoutingDirection::destinationLed)
        return;
    QSet<int> gang = selectedDestinations_;
    if (gang.isEmpty() && selectedDestination_)
        gang.insert(*selectedDestination_);
    const bool added = !gang.contains(destination);
    if (added)
        gang.insert(destination);
    else
        gang.remove(destination);
    selectedDestinations_ = gang.size() < 2 ? QSet<int>() : gang;
    if (added)
        selectedDestination_ = destination;
    else
        selectedDestination_ = gang.isEmpty() ? std::nullopt : std::optional<int>(sorted(gang).first());
    changed_();
    if (takeMode_ == TakeMode::confirm) {
        const std::optional<int> staged = pendingSource_;
        pendingDestination_.reset();
        pendingDestinations_.clear();
        if (staged)
            stageXY(*staged);
    }
}

void CrosspointSelection::selectAllInGang()
{
    if (!multiSelectMode_)
        return;
    const QList<int> reach = selectAllReach();
    QSet<int> gang = searchingIn(controller_.destinationSearch()) ? selectedDestinations_ : QSet<int>();
    gang.unite(QSet<int>(reach.cbegin(), reach.cend()));
    for (int locked : controller_.state().lockedDestinations.indexes())
        gang.remove(locked);
    if (assign(selectedDestinations_, gang))
        changed_();
}

void CrosspointSelection::deselectAllInGang()
{
    selectedDestinations_.clear();
    selectedDestination_.reset();
    changed_();
    if (takeMode_ == TakeMode::confirm)
        clearPending();
}

void CrosspointSelection::chooseSource(int source)
{
    const QList<int> targets = xyTargets();
    if (targets.isEmpty())
        return;
    if (takeMode_ == TakeMode::confirm) {
        stageXY(source);
        return;
    }
    controller_.withUndoGroup(controller_.undoLabel(source, targets), [&] {
        for (int target : targets)
            controller_.take(source, target);
    });
}

void CrosspointSelection::stageXY(int source)
{
    const QList<int> targets = xyTargets();
    if (targets.isEmpty())
        return;
    if (targets.size() == 1) {
        pendingDestinations_.clear();
        pendingDestination_ = targets.first();
    } else {
        pendingDestination_.reset();
        pendingDestinations_ = QSet<int>(targets.cbegin(), targets.cend());
    }
    pendingSource_ = source;
    changed_();
}

void CrosspointSelection::focusSource(int source)
{
    selectedSource_ = source;
    pendingDestinations_.clear();
    pendingDestination_.reset();
    pendingSource_.reset();
    changed_();
}

void CrosspointSelection::assignDestination(int destination)
{
    if (!selectedSource_)
        return;
    if (takeMode_ == TakeMode::immediate) {
        controller_.take(*selectedSource_, destination);
        return;
    }
    if (pendingDestinations_.contains(destination))
        pendingDestinations_.remove(destination);
    else if (!controller_.state().isLocked(destination))
        pendingDestinations_.insert(destination);
    else
        return;
    changed_();
}

void CrosspointSelection::selectAllDestinations()
{
    if (routingDirection_ != RoutingDirection::sourceLed || !selectedSource_)
        return;
    setTakeMode(TakeMode::confirm);
    pendingDestination_.reset();
    pendingSource_.reset();
    const QList<int> reach = selectAllReach();
    QSet<int> staged = searchingIn(controller_.destinationSearch()) ? pendingDestinations_ : QSet<int>();
    staged.unite(QSet<int>(reach.cbegin(), reach.cend()));
    for (int locked : controller_.state().lockedDestinations.indexes())
        staged.remove(locked);
    pendingDestinations_ = staged;
    changed_();
}

CrosspointSelection::SourceFanOut CrosspointSelection::fanOut(int source, std::optional<int> level) const
{
    const int onLevel = level.value_or(primaryLevel_);
    SourceFanOut result;
    const QList<Route> routes = controller_.state().routing.routes();
    const bool reportedLevel = std::any_of(routes.cbegin(), routes.cend(),
                                           [&](const Route &route) { return route.level == onLevel; });
    if (!reportedLevel) {
        result.unreportedCount = int(controller_.state().destinations.size());
        return result;
    }
    result.levelReported = true;
    for (const Port &port : controller_.state().destinations) {
        const std::optional<int> carried = controller_.state().source(port.index, onLevel);
        if (!carried)
            result.unreportedCount += 1;
        else if (*carried == source)
            result.destinations.append(port.index);
    }
    return result;
}

void CrosspointSelection::fitTo(const RouterState &state)
{
    QSet<int> levels;
    for (const RouterLevel &level : state.levels)
        levels.insert(level.index);
    QSet<int> destinations;
    for (const Port &port : state.destinations)
        destinations.insert(port.index);
    QSet<int> sources;
    for (const Port &port : state.sources)
        sources.insert(port.index);

    setBreakawayLevels(breakawayLevels_ & levels);
    if (!levels.contains(primaryLevel_))
        setPrimaryLevel(state.levels.isEmpty() ? 0 : state.levels.first().index);
    const auto keep = [this](std::optional<int> &field, const QSet<int> &known) {
        if (field && !known.contains(*field)) {
            field.reset();
            changed_();
        }
    };
    keep(selectedDestination_, destinations);
    keep(selectedSource_, sources);
    keep(pendingDestination_, destinations);
    keep(pendingSource_, sources);
    const auto within = [this](QSet<int> &set, const QSet<int> &known) {
        const QSet<int> kept = set & known;
        if (kept != set) {
            set = kept;
            changed_();
        }
    };
    within(selectedDestinations_, destinations);
    within(pendingDestinations_, destinations);
}

void CrosspointSelection::pruneTo(const QList<Port> &visibleSources, const QList<Port> &visibleDestinations)
{
    QSet<int> destinations;
    for (const Port &port : visibleDestinations)
        destinations.insert(port.index);
    QSet<int> sources;
    for (const Port &port : visibleSources)
        sources.insert(port.index);
    bool changed = false;
    const auto within = [&changed](QSet<int> &set, const QSet<int> &known) {
        const QSet<int> kept = set & known;
        if (kept != set) {
            set = kept;
            changed = true;
        }
    };
    const auto keep = [&changed](std::optional<int> &field, const QSet<int> &known) {
        if (field && !known.contains(*field)) {
            field.reset();
            changed = true;
        }
    };
    within(selectedDestinations_, destinations);
    within(pendingDestinations_, destinations);
    keep(selectedDestination_, destinations);
    keep(pendingDestination_, destinations);
    keep(selectedSource_, sources);
    keep(pendingSource_, sources);
    if (changed)
        changed_();
}
