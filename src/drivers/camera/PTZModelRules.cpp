#include "core/PTZModel.h"
#include "core/RouterConnection.h"

const QSet<int> &PTZModel::stockPorts()
{
    static const QSet<int> ports{80, 5678, 52381};
    return ports;
}

QList<PTZModel> PTZModel::rows(Maker maker)
{
    QList<PTZModel> found;
    for (const PTZModel &model : all()) {
        if (model.maker == maker)
            found.append(model);
    }
    return found;
}

QString PTZModel::detail() const
{
    if (vendor == RouterVendor::panasonicCamera)
        return QStringLiteral(
            "Panasonic's AW protocol over HTTP. Implemented to the AW-UE100's published command "
            "reference — validate on first connect.");
    if (transport == CustomTransport::udp && profileName == QStringLiteral("Sony"))
        return QStringLiteral(
            "VISCA in Sony's own UDP wrapper, the transport a BRC, SRG or FR7 is reached on.");
    if (transport == CustomTransport::udp)
        return QStringLiteral("VISCA in Sony's UDP wrapper, for a head that copies Sony's transport.");
    if (profileName == QStringLiteral("PTZOptics"))
        return QStringLiteral(
            "VISCA over TCP. Implemented to PTZOptics' published command list — validate on first connect.");
    return QStringLiteral("VISCA over TCP, the transport most heads other than Sony's use.");
}

void PTZModel::apply(RouterConnection &connection) const
{
    connection.cameraModelName = id;
    if (connection.vendor == RouterVendor::simulator)
        connection.simulates = vendor;
    else
        connection.vendor = vendor;
    connection.cameraProfileName = profileName;
    connection.customTransportRaw =
        transport ? std::optional(CustomTransports::rawValue(*transport)) : std::nullopt;
    if (connection.port < 1 || stockPorts().contains(connection.port))
        connection.port = port;
}
