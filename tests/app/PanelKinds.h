#pragma once

#include "core/DriverFactory.h"
#include "core/RouterConnection.h"
#include "core/RouterVendor.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Every kind of panel the window shows, each brought up by a simulated device of that kind, for the
// tests that walk them all: one for every driver a simulated record can get, found by asking the
// driver factory about every device type, so that a new type or a new simulated unit is walked
// without naming it here. Two kinds have no simulated unit and are left to their own tests: a
// deck-group row (left by older versions) connects to nothing, and a custom device sends raw bytes
// to whatever listens. The last is a group of two decks, whose page replaces a device's panel.
struct PanelKind {
    const char *name;
    std::optional<RouterVendor> simulates;
    // A group of two such devices, its page shown instead of a device's panel.
    bool group = false;
};

namespace PanelKindsDerived {

inline RouterConnection simulatedRecord(std::optional<RouterVendor> simulates)
{
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    if (simulates != RouterVendor::simulator)
        record.simulates = simulates;
    return record;
}

// A kind's name: its device kind's, or with the type's where one kind has several simulated units.
inline std::vector<PanelKind> derive()
{
    static std::deque<std::string> names;
    QMap<DriverFactory::DriverType, RouterVendor> first;
    QMap<DeviceKind, int> perKind;
    for (RouterVendor vendor : RouterVendors::allCases()) {
        const DeviceKind kind = RouterVendors::kind(vendor);
        if (kind == DeviceKind::deckGroup || kind == DeviceKind::custom)
            continue;
        const DriverFactory::DriverType type = DriverFactory::driverType(simulatedRecord(vendor));
        if (first.contains(type))
            continue;
        first.insert(type, vendor);
        ++perKind[kind];
    }
    std::vector<PanelKind> kinds;
    for (RouterVendor vendor : RouterVendors::allCases()) {
        if (!first.values().contains(vendor))
            continue;
        const DeviceKind kind = RouterVendors::kind(vendor);
        QString name = DeviceKinds::rawValue(kind);
        if (perKind.value(kind) > 1)
            name += QLatin1Char('-') + RouterVendors::rawValue(vendor);
        names.push_back(name.toStdString());
        kinds.push_back(
            {names.back().c_str(), vendor == RouterVendor::simulator ? std::nullopt : std::optional(vendor)});
    }
    kinds.push_back({"group", RouterVendor::blackmagicHyperDeck, true});
    return kinds;
}

} // namespace PanelKindsDerived

inline const std::vector<PanelKind> panelKinds = PanelKindsDerived::derive();

// A test name from a kind's name: letters and digits only.
inline std::string panelKindTestName(const char *name)
{
    QString text = QString::fromLatin1(name);
    text.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return text.toStdString();
}

// Every panel a simulated device can bring up, for the sweeps that take them by call.
inline const std::vector<PanelKind> &everyPanelKind()
{
    return panelKinds;
}
