#pragma once

#include "core/RouterDriver.h"

// The common ground of the camera-panel drivers: a panel has no crosspoints, locks or labels,
// so those operations are refused alike by every panel.
class CameraPanelDriver : public RouterDriver {
    Q_OBJECT
public:
    using RouterDriver::RouterDriver;

    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
};
