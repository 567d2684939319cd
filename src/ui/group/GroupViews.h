#pragma once

// Registers the device group page with the main window.
namespace GroupViews {
void install();
} // namespace GroupViews
