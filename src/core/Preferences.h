#pragma once

#include "core/RoutingModes.h"

#include <QSettings>

#include <memory>

// Typed reads of the preferences that more than one part of the program consults. A change made
// in the settings window is seen by the next read, one made to the file on disk by the next
// turn of the event loop; a missing key, or a value of another kind, gives the default.
namespace Preferences {
// The user's preferences: "Vantrel/Vantrel.json" in the user's configuration folder, in the
// JSON settings format. Every reader and writer of a preference goes through one of these;
// objects in one process share what has been written.
std::unique_ptr<QSettings> settings();

RouteViewMode defaultViewMode(); // "defaultViewMode": list unless exactly "matrix"
TakeMode defaultTakeMode(); // "defaultTakeMode": immediate unless exactly "confirm"
bool autoConnectOnLaunch(); // "autoConnectOnLaunch": true unless a stored flag says otherwise
bool autoNameDecks(); // "autoNameDecks": false unless a stored flag says otherwise
bool peerFindable(); // "peerFindable": false unless a stored flag says otherwise
bool peerAsk(); // "peerAsk": true unless a stored flag says otherwise
} // namespace Preferences
