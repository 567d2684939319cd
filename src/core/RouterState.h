#pragma once

#include "core/IndexSet.h"
#include "core/InputSignalStatus.h"
#include "core/Port.h"
#include "core/RouterLevel.h"
#include "core/RouterVendor.h"
#include "core/RoutingTable.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The live state of one device as its driver reports it; held in memory only. The controller
// replaces it whole on a new report and changes single crosspoints, locks and mutes in place.
struct RouterState {
    QString deviceName;
    QString model;
    RouterVendor vendor = RouterVendor::simulator;
    QList<Port> sources;
    QList<Port> destinations;
    QList<RouterLevel> levels;
    RoutingTable routing;
    IndexSet lockedDestinations;
    IndexSet lockedByOthers;
    QHash<int, InputSignalStatus> inputStatus;
    IndexSet mutedDestinations;

    // The source routed to the destination on the level; none when nothing is known there.
    std::optional<int> source(int destination, int level) const { return routing.source(destination, level); }
    bool isLocked(int destination) const { return lockedDestinations.contains(destination); }
    bool isLockedByOther(int destination) const { return lockedByOthers.contains(destination); }
    bool isMuted(int destination) const { return mutedDestinations.contains(destination); }

    // The port index for a port number as an operator or a remote controller names it. The result
    // is not checked against the list; callers check that the index exists.
    int indexOfNumber(int number, PortKind kind) const;
    // What feeds the destination, for its detail line: "← " and the source's label, and whether
    // it is muted; none for an unmuted destination without a source.
    std::optional<QString> fedByDetail(int destination, const std::optional<Port> &source) const;
    // The port with the index; constant time for lists in index order.
    static std::optional<Port> port(int index, const QList<Port> &ports);
    // The same without copying the port; null when there is none.
    static const Port *findPort(int index, const QList<Port> &ports);

    bool operator==(const RouterState &) const = default;
};
