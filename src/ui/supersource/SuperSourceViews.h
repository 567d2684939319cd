#pragma once

#include <functional>

class ConnectionStore;
class SuperSourceLayoutStore;

// Registers the SuperSource workspace as the panel of a superSource device; every workspace
// shares the one layout store made at launch.
namespace SuperSourceViews {
void install(std::function<ConnectionStore &()> store, SuperSourceLayoutStore *layouts);
} // namespace SuperSourceViews
