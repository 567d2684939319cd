#pragma once

#include "core/PanelIdentity.h"
#include "core/RouterConnection.h"
#include "core/RouterVendor.h"

#include <QString>

#include <functional>
#include <optional>

// The application-wide services a device controller tells about its routes. Each is installed
// by its own subsystem when it starts; a controller skips any that is not installed.

// The hardware panels seen at the panel proxy, which can say which panel asked for a change.
class PanelClaims {
public:
    virtual ~PanelClaims() = default;
    // Starts, updates or stops the proxy a device record asks for.
    virtual void sync(const RouterConnection &device) = 0;
    virtual std::optional<PanelIdentity> claimRoute(const RouterConnection &device, int level,
                                                    int destination, int source) = 0;
    virtual std::optional<PanelIdentity> claimLock(const RouterConnection &device, int destination,
                                                   bool locked) = 0;
};

// The other copies of the application on the network: they are told of this copy's takes and
// asked who made a change this copy did not make.
class PeerJournal {
public:
    using Named = std::function<void(const QString &name, const std::optional<QString> &address)>;
    virtual ~PeerJournal() = default;
    virtual void journalTake(const RouterConnection &router, int level, int destination, int source) = 0;
    // `named` runs on the main thread for a copy that answers that it made the change.
    virtual void ask(const RouterConnection &router, int level, int destination, int source, Named named) = 0;
};

// The usage counters.
class UsageCounts {
public:
    virtual ~UsageCounts() = default;
    virtual void connected(RouterVendor vendor) = 0;
    virtual void countTake() = 0;
    virtual void countSalvoFire() = 0;
};

struct ControllerServices {
    PanelClaims *panelClaims = nullptr;
    PeerJournal *peers = nullptr;
    UsageCounts *usage = nullptr;

    // The one set every controller reads; main thread only.
    static ControllerServices &shared();
};
