#pragma once

#include <functional>

class ConnectionStore;

// Registers the offload panel with the device panel host for clip offload devices.
namespace OffloadViews {
void install(std::function<ConnectionStore &()> store);
} // namespace OffloadViews
