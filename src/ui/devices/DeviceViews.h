#pragma once

#include <functional>

class ConnectionStore;

// Registers the panels of projectors, converters, processors, capture cards, media players,
// custom devices and MultiView units with the device panel host.
namespace DeviceViews {
void install(std::function<ConnectionStore &()> store);
} // namespace DeviceViews
