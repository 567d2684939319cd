#pragma once

#include "drivers/devices/VTCaptureDevice.h"

#include <QMap>
#include <QStringList>

#include <optional>

// The capture-card family's settings vocabulary: connection names, and the flat device-settings
// map a capture device publishes.
namespace CaptureConfig {

// The six connections by bit, in the order the panels list them.
const QList<std::pair<VTVideoConnection, QString>> &connectionNames();
// The name of the first connection in the set; empty when none is.
QString name(VTVideoConnection connections);
QStringList names(VTVideoConnection connections);
// The connection of that exact name (letter case counts).
std::optional<VTVideoConnection> connection(const QString &name);
// The six output setting keys, in the panels' order.
const QStringList &outputKeys();

// What a driver publishes for the device.
QMap<QString, QString> configuration(const VTCaptureDevice &device);

} // namespace CaptureConfig
