#pragma once

#include "core/DeviceKind.h"
#include "core/RouterConnection.h"
#include "registry/RouterDiscovery.h"

#include <QList>
#include <QString>

#include <optional>

// The rules behind the list of devices that announce themselves: which are already saved, what
// the search keeps, how they group, and what each row and each empty state says.
namespace DiscoveredList {

using Device = RouterDiscovery::Device;

struct SavedPair {
    Device device;
    RouterConnection entry;
};

struct KindGroup {
    DeviceKind kind;
    QList<Device> devices;
};

// The type a discovered device is treated as: the recognised one, else a Videohub.
RouterVendor effectiveType(const Device &device);

// Saved devices indexed once per change of the list, so that matching 200 announcements against
// 500 saved devices costs one lookup each.
class SavedIndex {
public:
    explicit SavedIndex(const QList<RouterConnection> &connections);
    // The first saved device, in list order, that the announcement matches: by Bonjour name, or
    // by the announced host.
    const RouterConnection *match(const Device &device) const;

private:
    const QList<RouterConnection> *connections_;
    QHash<QString, int> byService_;
    QHash<QString, int> byHost_;
};

QList<Device> found(const QList<Device> &devices, const SavedIndex &saved);
QList<SavedPair> alreadySaved(const QList<Device> &devices, const SavedIndex &saved);
// The search text, trimmed of blanks, contained in the service name, model, host or type name.
QList<Device> visible(const QList<Device> &found, const QString &search);
// Grouped by kind, the groups ordered by their noun as plain text.
QList<KindGroup> groups(const QList<Device> &visible);
// "Routers · 2".
QString groupHeading(const KindGroup &group);
// The model (or type name), the host, and the unique id's last four characters where it means
// something.
QString detail(const Device &device);

// The heading's note, and the one text that stands in for the card when there is no card.
QString headingNote(bool anyVisible);
enum class Stand { error, permission, network, listening, nothingAnnounced, noMatch, allSaved, card };
Stand stand(const RouterDiscovery &discovery, bool settled, const QList<Device> &visible,
            const QString &search);
QString standText(Stand stand, const RouterDiscovery &discovery, const QString &search);

QString savedLabel(qsizetype count);
QString skippedLine(const Device &device);

} // namespace DiscoveredList
