#pragma once

class QIcon;

namespace AppIcon {
// The application's icon, drawn at every size it is asked for: a crosspoint grid on an accent
// tile. Windows, the About window and the window manager's task list show it.
QIcon make();
} // namespace AppIcon
