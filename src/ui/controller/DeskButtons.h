#pragma once

#include "links/DeskRouting.h"
#include "links/PadAssignment.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// One row of a camera panel's desk buttons: the camera on the button, what pressing it routes and
// the switcher source that lights the camera's red lamp.
struct DeskButton {
    qint64 number = 1;
    std::optional<QString> camera;
    std::optional<QUuid> rig;
    bool lightable = false;
    std::optional<DeskRouting::Route> route;
    QString routeText;
    std::optional<qint64> tallySource;
    QString tallyText;

    bool operator==(const DeskButton &) const = default;
};

namespace DeskButtons {

// "3 · Cam 3", or the bare number when the port has no name.
QString port(qint64 number, const QMap<qint64, QString> &names);
// Rows 1 to `count` (at least one).
QList<DeskButton> rows(qint64 count, const QList<PadAssignment::Seat> &seats,
                       const std::optional<DeviceLink> &routing, const QList<DeviceLink> &tally,
                       const QMap<qint64, QString> &inputNames, const QMap<qint64, QString> &outputNames,
                       const QMap<qint64, QString> &sourceNames);
// Whether a seat counts as being on its button: it has an address.
bool isAddressed(const PadAssignment::Seat &seat);

} // namespace DeskButtons
