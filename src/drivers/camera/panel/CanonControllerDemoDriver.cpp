#include "drivers/camera/panel/CanonControllerDemoDriver.h"

#include "drivers/camera/panel/CameraPanelKeys.h"

CanonControllerDemoDriver::CanonControllerDemoDriver(const RouterConnection &connection, QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
{ }

QCoro::Task<> CanonControllerDemoDriver::connect()
{
    selected_ = 1;
    publish();
    if (!closed_)
        Q_EMIT event(DriverEvent::Connected{CameraPanelKeys::panelState(
            connectionInfo_.name, QStringLiteral("Canon RC-IP1000 (demo)"), connectionInfo_.vendor)});
    co_return;
}

QCoro::Task<> CanonControllerDemoDriver::disconnect()
{
    closed_ = true;
    co_return;
}

DriverResult CanonControllerDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    const auto requested = CameraPanelKeys::requestedCamera(settings);
    if (!requested)
        co_return std::unexpected(requested.error());
    if (!*requested)
        co_return {};
    const qint64 number = **requested;
    selected_ = number;
    publish();
    co_return {};
}

void CanonControllerDemoDriver::publish()
{
    if (!closed_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{CameraPanelKeys::selection(selected_)});
}

#include "moc_CanonControllerDemoDriver.cpp"
