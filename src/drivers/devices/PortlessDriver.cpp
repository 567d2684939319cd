/*
 * Refuses routing, locking and renaming through the awaited result, with an unsupported error that
 * names the operation; the arguments are not looked at.
 */
#include "drivers/devices/PortlessDriver.h"

DriverResult PortlessDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult PortlessDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult PortlessDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

#include "moc_PortlessDriver.cpp"
