#pragma once

#include <functional>

class ConnectionStore;

// Registers the controller panel as the panel of every device of kind controller.
namespace ControllerViews {

void install(std::function<ConnectionStore &()> store);

} // namespace ControllerViews
