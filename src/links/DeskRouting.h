#pragma once

#include "links/DeviceLink.h"

#include <QSet>

#include <optional>

// A camera panel's buttons read and edited as routes of one route link: a button's input lives
// in the link's mapping (or passes through), its output in `outputs` when it differs from the
// link's destination. Pure functions; links that do not route are left alone.
namespace DeskRouting {

struct Route {
    qint64 input = 0; // router source, from 1
    qint64 output = 0; // router destination, from 1
    bool operator==(const Route &) const = default;
};

std::optional<Route> route(qint64 button, const DeviceLink &link);
// None clears the button.
DeviceLink setting(const std::optional<Route> &route, qint64 button, const DeviceLink &link);
// Writes out the pass-through of every camera button and turns pass-through off, so that
// clearing one button afterwards stops it routing.
DeviceLink explicitly(const DeviceLink &link, const QSet<qint64> &cameraButtons);

} // namespace DeskRouting
