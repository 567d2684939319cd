#pragma once

#include "core/DriverFactory.h"
#include "core/RouterConnection.h"
#include "core/RouterVendor.h"

#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>
#include <string>

// Every kind of panel the window shows, each brought up by a simulated device of that kind, for the
// tests that walk them all.
struct PanelKind {
    const char *name;
    std::optional<RouterVendor> simulates;
    // A group of two such devices, its page shown instead of a device's panel.
    bool group = false;
};

inline const PanelKind panelKinds[] = {
    {"router", std::nullopt},
    {"switcher", RouterVendor::blackmagicATEM},
    {"deck", RouterVendor::blackmagicHyperDeck},
    {"camera", RouterVendor::viscaCamera},
    {"camera-panel", RouterVendor::panasonicController},
    {"image-pro", RouterVendor::barcoImagePro},
    {"teranex", RouterVendor::blackmagicTeranex},
    {"projector", RouterVendor::pjlinkProjector},
    {"multiview", RouterVendor::blackmagicMultiView},
    {"capture", RouterVendor::blackmagicCapture},
    {"media-player", RouterVendor::blackmagicMediaPlayer},
    {"supersource", RouterVendor::atemSuperSource},
    {"offload", RouterVendor::hyperDeckTransport},
    {"group", RouterVendor::blackmagicHyperDeck, true},
};

// A test name from a kind's name: letters and digits only.
inline std::string panelKindTestName(const char *name)
{
    return QString::fromLatin1(name).remove(QLatin1Char('-')).toStdString();
}

// Every panel a simulated device can bring up, found from the device types and the driver each
// simulated type runs rather than listed: one type for each driver a simulator can run, named by
// that type, and a group of two decks. A panel added with a type and a demo of its own is in it.
inline const QList<PanelKind> &everyPanelKind()
{
    static const QList<PanelKind> kinds = [] {
        static std::deque<std::string> names;
        QList<PanelKind> found;
        QSet<int> drivers;
        for (const RouterVendor vendor : RouterVendors::allCases()) {
            RouterConnection simulated;
            simulated.vendor = RouterVendor::simulator;
            simulated.simulates = vendor == RouterVendor::simulator ? std::nullopt : std::optional(vendor);
            const int driver = int(DriverFactory::driverType(simulated));
            if (drivers.contains(driver))
                continue;
            drivers.insert(driver);
            names.push_back(RouterVendors::rawValue(vendor).toStdString());
            found.append({names.back().c_str(), simulated.simulates});
        }
        found.append({"group", RouterVendor::blackmagicHyperDeck, true});
        return found;
    }();
    return kinds;
}
