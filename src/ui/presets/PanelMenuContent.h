#pragma once

#include <functional>

class QMenu;
class RouterController;

// The content of the menu that switches a router's view between the full router and its virtual
// panels: an exclusive checkable choice bound to the active panel, then "New Virtual Panel…" and,
// while panels exist, "Edit Virtual Panels…". Read afresh from the controller each time it is
// filled, so the host fills it when its menu is about to show.
namespace PanelMenuContent {
void fill(QMenu &menu, RouterController &controller, const std::function<void()> &onNew,
          const std::function<void()> &onManage);
} // namespace PanelMenuContent
