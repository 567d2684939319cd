#pragma once

#include "core/CameraEndpoint.h"

#include <QList>
#include <QString>

#include <optional>

// Which lamps of one colour a rig's cameras must show, in the order they are sent, and the
// log line that says so. Pure functions.
namespace TallyPlan {

struct Lamp {
    // The camera's number in its rig; 0 for an address that no camera of the rig has any more.
    qint64 number = 0;
    QString address; // as stored, untrimmed
    bool on = false;
    bool operator==(const Lamp &) const = default;
};

// The live number when one of the cameras has it.
std::optional<qint64> lit(std::optional<qint64> live, const QList<CameraEndpoint> &cameras);
// One lamp per camera: the dark ones first, then the lit one, each group by number.
QList<Lamp> lamps(const QList<CameraEndpoint> &cameras, std::optional<qint64> lit);
QString sentence(bool red, std::optional<qint64> lit, std::optional<qint64> live,
                 std::optional<qint64> unmapped, const QString &rig, qint64 cameras);

} // namespace TallyPlan
