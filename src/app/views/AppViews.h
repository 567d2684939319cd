#pragma once

#include <functional>

class ConnectionStore;
class SuperSourceLayoutStore;

namespace AppViews {
// Fills every view slot a window places: the sidebar, the add-device sheet, the device editor,
// each kind's panel and sheets, the group page. Before the first window is made.
void install(std::function<ConnectionStore &()> store, SuperSourceLayoutStore *superSourceLayouts);
} // namespace AppViews
