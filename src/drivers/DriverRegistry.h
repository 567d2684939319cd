#pragma once

// Tells the driver factory about every driver family this build carries. Called once at
// start-up (and by tests that go through the factory) before the first device connects.
namespace DriverRegistry {
void registerAll();
}
