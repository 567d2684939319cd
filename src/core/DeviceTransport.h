#pragma once

// The kind of link through which a device is reached, as the device list shows it.
enum class DeviceTransport {
    ethernet,
    usb,
    thunderbolt,
    pcie,
    virtual_,
};
