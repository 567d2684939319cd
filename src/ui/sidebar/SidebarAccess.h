#pragma once

#include "ui/design/RowControl.h"

class QModelIndex;
class QRect;
class RouterSidebar;
class SidebarDelegate;

// What each sidebar row offers assistive technology beyond its name: its press, and the carets,
// the offline count and the Devices menu it paints, each pressed as a click presses it.
namespace SidebarAccess {
RowAccess offer(RouterSidebar &sidebar, const SidebarDelegate &delegate, const QModelIndex &index,
                const QRect &rowRect);
} // namespace SidebarAccess
