#pragma once

// Makes the add-device sheet and the rack confirmation available to the views that present
// them (the sidebar), through the shared view services.
namespace AddDeviceViews {
void install();
} // namespace AddDeviceViews
