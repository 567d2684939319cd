#pragma once

#include "core/RoutingModes.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>

class RouterController;
struct Port;
struct RouterState;

// The operator's crosspoint selection on one device and the take it stages: the take mode, the
// primary and breakaway levels, which side leads, the focused destination or source, the gang of
// destinations, and the crosspoints waiting for confirmation. Takes go through the controller;
// `changed` runs whenever anything here changes. Part of its controller; main thread only.
class CrosspointSelection {
public:
    struct PendingTake {
        int source = 0;
        QList<int> destinations;
        bool operator==(const PendingTake &) const = default;
    };
    struct SourceFanOut {
        QList<int> destinations;
        int unreportedCount = 0;
        bool levelReported = false;
        bool operator==(const SourceFanOut &) const = default;
    };

    CrosspointSelection(RouterController &controller, TakeMode takeMode, std::function<void()> changed);

    TakeMode takeMode() const { return takeMode_; }
    // A change of mode clears the staging; going back to immediate also ends multi-select.
    void setTakeMode(TakeMode mode);
    int primaryLevel() const { return primaryLevel_; }
    void setPrimaryLevel(int level);
    const QSet<int> &breakawayLevels() const { return breakawayLevels_; }
    void setBreakawayLevels(const QSet<int> &levels);
    RoutingDirection routingDirection() const { return routingDirection_; }
    void setDirection(RoutingDirection direction);
    bool multiSelectMode() const { return multiSelectMode_; }
    void setMultiSelect(bool on);
    std::optional<int> selectedDestination() const { return selectedDestination_; }
    // Points the panel at a destination; nothing is staged or taken.
    void setSelectedDestination(std::optional<int> destination);
    std::optional<int> selectedSource() const { return selectedSource_; }
    const QSet<int> &selectedDestinations() const { return selectedDestinations_; }
    std::optional<int> pendingDestination() const { return pendingDestination_; }
    std::optional<int> pendingSource() const { return pendingSource_; }
    const QSet<int> &pendingDestinations() const { return pendingDestinations_; }

    // The levels a take uses: the breakaway levels the router has, or every level.
    QList<int> activeLevels() const;
    QList<int> xyTargets() const;
    std::optional<PendingTake> pendingTake() const;
    bool hasStaging() const;
    bool allGanged() const;
    bool allDestinationsStaged() const;
    void clearPending();
    void selectCrosspoint(int source, int destination);
    void selectDestination(int destination);
    void focusDestination(int destination);
    void toggleDestinationInGang(int destination);
    void selectAllInGang();
    void deselectAllInGang();
    void chooseSource(int source);
    void focusSource(int source);
    void assignDestination(int destination);
    void selectAllDestinations();
    SourceFanOut fanOut(int source, std::optional<int> level) const;

    // Keeps only the levels, ports and selections a new state of the device still has.
    void fitTo(const RouterState &state);
    // Keeps only the selections among the ports the active panel shows.
    void pruneTo(const QList<Port> &visibleSources, const QList<Port> &visibleDestinations);

private:
    void stageXY(int source);
    QList<int> selectAllReach() const;

    RouterController &controller_;
    std::function<void()> changed_;
    TakeMode takeMode_;
    int primaryLevel_ = 0;
    QSet<int> breakawayLevels_;
    RoutingDirection routingDirection_ = RoutingDirection::destinationLed;
    bool multiSelectMode_ = false;
    std::optional<int> selectedDestination_;
    std::optional<int> selectedSource_;
    QSet<int> selectedDestinations_;
    std::optional<int> pendingDestination_;
    std::optional<int> pendingSource_;
    QSet<int> pendingDestinations_;
};
