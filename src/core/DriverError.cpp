#include "core/DriverError.h"

#include "core/Overloaded.h"
#include "core/TextRules.h"

QString DriverError::text() const
{
    // A detail or a sentence may carry a device's own words, read by the operator.
    return cutDeviceText(std::visit(
        Overloaded{
            [](const Unsupported &e) {
                return QString(e.what % QStringLiteral(" isn't supported by this device."));
            },
            [](const ProtocolError &e) { return QString(QStringLiteral("Protocol error: ") % e.detail); },
            [](const Transport &e) { return QString(QStringLiteral("Connection error: ") % e.detail); },
            [](const NotConnected &) { return QStringLiteral("Not connected to the device."); },
            [](const Other &e) { return e.sentence; },
        },
        reason));
}
