#pragma once

#include "core/RouterDriver.h"

// The common ground of the drivers for projectors, converters, processors and capture cards:
// none of them has crosspoints, locks or labels, so those operations are refused alike.
class PortlessDriver : public RouterDriver {
    Q_OBJECT
public:
    using RouterDriver::RouterDriver;

    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
};
