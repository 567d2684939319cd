#pragma once

#include "core/AccentColor.h"
#include "ui/design/ColorScheme.h"

#include <QColor>

struct RouterConnection;

// The device types' own colours as the sidebar draws them in each appearance.
namespace SidebarInk {
QColor tint(::Tint tint, ColorScheme scheme);
QColor accent(const AccentColor &color, ColorScheme scheme);
QColor accent(const RouterConnection &record, ColorScheme scheme);
} // namespace SidebarInk
