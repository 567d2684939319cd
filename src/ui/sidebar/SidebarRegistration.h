#pragma once

// Makes the device sidebar the main window's sidebar; called once at start-up.
namespace SidebarRegistration {
void install();
} // namespace SidebarRegistration
