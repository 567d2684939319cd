#pragma once

// Fills the compact layout's slots in the shared view services: the routing view the panel host
// shows while the compact layout is in force, the device sheet ("Phone/DeviceInfo") and the
// undo item that heads the compact overflow menu.
namespace CompactViews {
void install();
} // namespace CompactViews
