#include "drivers/camera/panel/SonyControllerDemoDriver.h"

#include "drivers/camera/panel/CameraPanelKeys.h"

SonyControllerDemoDriver::SonyControllerDemoDriver(const RouterConnection &connection, QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
{ }

QCoro::Task<> SonyControllerDemoDriver::connect()
{
    using namespace CameraPanelKeys;
    if (closed_)
        co_return;
    Q_EMIT event(DriverEvent::Connected{
        panelState(connectionInfo_.name, QStringLiteral("RM-IP500 (demo)"), connectionInfo_.vendor)});
    QMap<QString, QString> facts = selection(std::nullopt);
    facts.insert(panelModel, QStringLiteral("RM-IP500"));
    facts.insert(panelFirmware, QStringLiteral("2.10"));
    facts.insert(panelName, QStringLiteral("DEMO"));
    facts.insert(panelMAC, QStringLiteral("00-00-00-00-00-00"));
    facts.insert(selectionSource, rawValue(SelectionSource::unavailable));
    Q_EMIT event(DriverEvent::ConfigurationChanged{facts});
}

QCoro::Task<> SonyControllerDemoDriver::disconnect()
{
    closed_ = true;
    co_return;
}

DriverResult SonyControllerDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    co_return refuseSelection(settings);
}

std::expected<void, DriverError> SonyControllerDemoDriver::refuseSelection(
    const QMap<QString, QString> &settings)
{
    if (settings.contains(CameraPanelKeys::select))
        return std::unexpected(
            DriverError::unsupported(QStringLiteral("Selecting a camera on an RM-IP500 from the network")));
    return {};
}

#include "moc_SonyControllerDemoDriver.cpp"
