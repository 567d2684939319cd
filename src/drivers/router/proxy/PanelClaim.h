#pragma once

#include "core/PanelIdentity.h"

#include <QDateTime>

#include <variant>

// One route or lock request a panel sent through the proxy, kept for a moment so that the change
// the router then reports can be credited to that panel.
struct PanelClaim {
    // The panel asked for this input on the output.
    struct Route {
        int source = 0;
        bool operator==(const Route &) const = default;
    };
    // The panel asked to lock (true) or unlock (false) the output.
    struct Lock {
        bool locked = false;
        bool operator==(const Lock &) const = default;
    };
    using Kind = std::variant<Route, Lock>;

    // Zero-based router output, 0...4095.
    int destination = 0;
    Kind kind;
    // The panel as it stood when the request was read.
    PanelIdentity panel;
    // When the proxy read the request.
    QDateTime at;

    bool operator==(const PanelClaim &) const = default;
};
