/*
 * Plays the controller from memory: nothing is sent, and a requested selection is stored and
 * reported straight back through publish().
 */
#include "drivers/camera/panel/PanasonicControllerDemoDriver.h"

#include "drivers/camera/panel/CameraPanelKeys.h"

#include <limits>

PanasonicControllerDemoDriver::PanasonicControllerDemoDriver(const RouterConnection &connection,
                                                             QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
{ }

// Starts again from camera 1 and announces the connection before the selection. Once disconnect()
// has set closed_ nothing clears it, and neither event is emitted.
QCoro::Task<> PanasonicControllerDemoDriver::connect()
{
    selected_ = 1;
    if (!closed_)
        Q_EMIT event(DriverEvent::Connected{CameraPanelKeys::panelState(
            connectionInfo_.name, QStringLiteral("AW-RP200 (demo)"), connectionInfo_.vendor)});
    publish();
    co_return;
}

QCoro::Task<> PanasonicControllerDemoDriver::disconnect()
{
    closed_ = true;
    co_return;
}

DriverResult PanasonicControllerDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    const std::optional<qint64> number =
        CameraPanelKeys::decimalInteger(settings.value(CameraPanelKeys::select));
    // Without a number the selection stays as it is and the call still succeeds.
    if (!number)
        co_return {};
    selected_ = *number == 0 ? std::nullopt : number;
    publish();
    co_return {};
}

QString PanasonicControllerDemoDriver::addressOf(qint64 camera)
{
    // Compared by subtraction, since camera + 20 could itself overflow. Camera 5 gets 25 as its
    // last part.
    if (camera > std::numeric_limits<qint64>::max() - 20)
        return {};
    return QStringLiteral("192.0.2.") + QString::number(camera + 20);
}

void PanasonicControllerDemoDriver::publish()
{
    if (!closed_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{
            CameraPanelKeys::selection(selected_, selected_ ? addressOf(*selected_) : QString())});
}

#include "moc_PanasonicControllerDemoDriver.cpp"
