#include "drivers/camera/panel/CameraPanelDriver.h"

DriverResult CameraPanelDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult CameraPanelDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult CameraPanelDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

#include "moc_CameraPanelDriver.cpp"
