#include "drivers/deck/DeckGroupDriver.h"

DeckGroupDriver::DeckGroupDriver(QObject *parent)
    : RouterDriver(parent)
{ }

QCoro::Task<> DeckGroupDriver::connect()
{
    if (!finished_)
        Q_EMIT event(DriverEvent::Error{leftoverText});
    co_return;
}

QCoro::Task<> DeckGroupDriver::disconnect()
{
    finished_ = true;
    co_return;
}

DriverResult DeckGroupDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult DeckGroupDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult DeckGroupDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult DeckGroupDriver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

#include "moc_DeckGroupDriver.cpp"
