#include "drivers/DriverRegistry.h"

#include "core/DriverFactory.h"

void DriverRegistry::registerAll()
{
}
