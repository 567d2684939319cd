#pragma once

// Fills the view slots of the route log sheet, the device header and its pill, the offline
// devices sheet, the OSC settings pane and the peer sync sheet. Called once at start-up.
namespace RouteLogViews {
void install();
}
