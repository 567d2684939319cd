#pragma once

#include "control/ControllerTypes.h"

#include <QString>
#include <QUuid>

class ConnectionStore;
struct DeviceLink;

// The application-wide services the device registry hands work to. Each is installed by its own
// subsystem when it starts; the registry skips any that is not installed.

// The OSC server: tells its subscribers about a device's routes, locks, connection and transport.
class ReportPublisher {
public:
    virtual ~ReportPublisher() = default;
    virtual void publish(const RouterControllerReport &report, const QUuid &device) = 0;
};

// The link engine: puts out the tally lamps a link has lit.
class LinkLamps {
public:
    virtual ~LinkLamps() = default;
    virtual void clearLamps(const DeviceLink &link, ConnectionStore &registry, const QString &reason) = 0;
};

struct RegistryServices {
    ReportPublisher *osc = nullptr;
    LinkLamps *lamps = nullptr;

    // The one set the registry reads; main thread only.
    static RegistryServices &shared();
};
