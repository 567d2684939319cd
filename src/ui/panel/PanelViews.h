#pragma once

#include <functional>

class ConnectionStore;

// Fills the view slots of the device panel: the main window's device detail. `store` gives the
// device registry the panel's settings controls edit, read when a panel is made.
void registerPanelViews(std::function<ConnectionStore &()> store);
