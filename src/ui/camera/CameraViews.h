#pragma once

#include <functional>

class ConnectionStore;

// Registers the camera panel and its header badges with the device panel host.
namespace CameraViews {
void install(std::function<ConnectionStore &()> store);
} // namespace CameraViews
