#pragma once

#include "drivers/devices/VTCaptureDevice.h"

#include <QList>

// The capture-card vendor's driver, looked up at run time. The program never ships the
// vendor's library: on a computer without the driver installed it is simply absent, and
// everything that needs it (the capture-card watch, capture devices) stays idle.
class DeckLinkBridge
{
public:
    DeckLinkBridge() = delete;

    // True when the driver's library is installed on this computer.
    static bool driverAvailable();
    // The attached devices in the driver's order; empty without the driver.
    static QList<VTCaptureDevice> devices();
};
