#pragma once

#include <functional>

class ConnectionStore;

// Registers the deck panel with the device panel host.
namespace DeckViews {
void install(std::function<ConnectionStore &()> store);
} // namespace DeckViews
