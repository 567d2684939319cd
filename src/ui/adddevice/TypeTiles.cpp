/*
 * Turns the list of tiled vendors into what the section shows: types filters it by the search,
 * groups sorts the result into kinds, and the text functions word the headings and notes. Nothing
 * is stored here, so results depend on the arguments and the vendor tables. seed prepares the
 * record for a chosen type.
 */
#include "ui/adddevice/TypeTiles.h"

#include "groups/RackOrder.h"
#include "registry/ConnectionStore.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/AddressText.h"

#include <algorithm>

namespace {

// This order is the order of the groups on screen. A kind left out of the array would drop its
// types from the result of groups without any error.
constexpr DeviceKind kindOrder[] = {
    DeviceKind::router,    DeviceKind::switcher, DeviceKind::superSource, DeviceKind::multiView,
    DeviceKind::deck,      DeviceKind::transfer, DeviceKind::mediaPlayer, DeviceKind::converter,
    DeviceKind::projector, DeviceKind::camera,   DeviceKind::controller,  DeviceKind::custom,
};

} // namespace

QList<RouterVendor> TypeTiles::types(const QString &search)
{
    QList<RouterVendor> kept;
    for (const RouterVendor vendor : RouterVendors::tiled()) {
        if (AddDeviceSearch::matches(vendor, search))
            kept.append(vendor);
    }
    return kept;
}

QList<TypeTiles::Group> TypeTiles::groups(const QList<RouterVendor> &types)
{
    QList<Group> grouped;
    for (const DeviceKind kind : kindOrder) {
        Group group{kind, {}};
        for (const RouterVendor vendor : types) {
            if (RouterVendors::kind(vendor) == kind)
                group.types.append(vendor);
        }
        // Empty kinds are left out altogether, and TypeSection takes a kind's absence as the sign
        // to hide its heading and grid.
        if (group.types.isEmpty())
            continue;
        // The stable sort keeps types whose names compare equal in the order they came in.
        std::stable_sort(group.types.begin(), group.types.end(), [](RouterVendor a, RouterVendor b) {
            return RackOrder::nameLess(RouterVendors::displayName(a), RouterVendors::displayName(b));
        });
        grouped.append(group);
    }
    return grouped;
}

QString TypeTiles::heading(DeviceKind kind)
{
    return DeviceKinds::groupNoun(kind) + QLatin1Char('s');
}

QString TypeTiles::sectionTitle(const QString &search)
{
    return search.isEmpty() ? QStringLiteral("Or pick what it is") : QStringLiteral("Device types");
}

QString TypeTiles::note(bool anyTypes)
{
    // When a search finds nothing the note is empty, as it speaks of types that are not there to
    // pick.
    return anyTypes
        ? QStringLiteral("The address comes next. Each type can also be added as a simulator, for a desk "
                         "with no hardware on it.")
        : QString();
}

QString TypeTiles::noMatch(const QString &search)
{
    return QStringLiteral("Nothing matches “%1”.").arg(search);
}

QString TypeTiles::captureNote()
{
    return QStringLiteral(
        "UltraStudio and DeckLink cards add themselves when Desktop Video is installed — they are "
        "on this computer's bus, not at an address. A Media Player 10G is a type above: add it, and "
        "it binds itself to the box cabled to this computer.");
}

AddDeviceSeed TypeTiles::seed(RouterVendor type, const ConnectionStore &store)
{
    const QString name = store.defaultName(type);
    RouterConnection record;
    record.name = name;
    record.vendor = type;
    // The host stays empty because a tile says only what the device is; the port can already be
    // filled in from the type.
    record.host.clear();
    record.port = RouterVendors::standardPort(type);
    record.simSourceCount = 16;
    record.simDestinationCount = 16;
    // The default name is passed beside the record as well as in it, both from the one call to the
    // store, so the two start out equal.
    return {record, false, std::nullopt, name, true};
}
