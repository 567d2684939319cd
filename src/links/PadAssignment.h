#pragma once

#include "core/RouterConnection.h"
#include "links/DeviceLink.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// Whether this application can light the record's tally lamps: Panasonic cameras over the
// network, and simulated devices in their heads.
bool canLightTally(const RouterConnection &record);

// The camera positions (seats) of every camera rig, the buttons a camera panel selects them by,
// moving one seat to another button, and rewriting the links so that they keep following their
// cameras. Pure functions over values; the caller stores the results.
namespace PadAssignment {

struct Seat {
    QUuid deviceID;
    std::optional<QUuid> endpointID; // none for the rig's own head
    qint64 button = 1;
    QString name;
    QString deviceName;
    QString address;
    bool lightable = false;

    // The device's UUID text, "/", then the head's UUID text or "own".
    QString id() const;
    bool operator==(const Seat &) const = default;
};

struct Renumber {
    QUuid deviceID;
    qint64 from = 0;
    qint64 to = 0;
    bool operator==(const Renumber &) const = default;
};

struct Move {
    QList<RouterConnection> connections; // the changed records, by id text
    QList<Renumber> renumbers;
    // Old numbers no unmoved seat holds after the move, over all rigs and per rig named.
    QSet<qint64> freed;
    QHash<QUuid, QSet<qint64>> freedByDevice;
    bool operator==(const Move &) const = default;
};

struct Relink {
    QList<DeviceLink> changed;
    // Left as stored: a number they use now names another camera.
    QList<DeviceLink> unsure;
};

// Sorted by button, then name (canonically equivalent names are equal), then id text.
QList<Seat> seats(const QList<RouterConnection> &connections);
// The wanted number is held to 1 to 200; the seats on it take the moved seat's old number.
Move moving(const Seat &seat, qint64 wanted, const QList<RouterConnection> &connections);
Relink relinked(const QList<DeviceLink> &links, const Move &move, const QUuid &controller);

} // namespace PadAssignment
