#pragma once

#include <functional>

class ConnectionStore;

// Fills the switcher's slots in the shared view services: its panel, its header controls and
// the multiviewer sheet, which keeps its arrangements in the registry's store.
namespace SwitcherViews {
void install(std::function<ConnectionStore &()> store);
} // namespace SwitcherViews
