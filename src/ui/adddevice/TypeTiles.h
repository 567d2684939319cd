#pragma once

#include "core/DeviceKind.h"
#include "core/RouterVendor.h"

#include <QList>
#include <QString>

class ConnectionStore;
struct AddDeviceSeed;

// The device types offered as tiles, grouped by kind in a fixed order and narrowed by the search.
namespace TypeTiles {

struct Group {
    DeviceKind kind;
    QList<RouterVendor> types; // by display name, digit runs by value
    bool operator==(const Group &) const = default;
};

QList<RouterVendor> types(const QString &search);
QList<Group> groups(const QList<RouterVendor> &types);
// The kind's noun with an s: "Routers".
QString heading(DeviceKind kind);
QString sectionTitle(const QString &search);
QString note(bool anyTypes);
QString noMatch(const QString &search);
QString captureNote();

// A fresh record of the type with the store's next default name and the type's standard port.
AddDeviceSeed seed(RouterVendor type, const ConnectionStore &store);

} // namespace TypeTiles
