#include "drivers/devices/CaptureDriver.h"

#include "core/RouterState.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "drivers/devices/CaptureConfig.h"
#include "drivers/devices/DeckLinkBridge.h"

#include <QPointer>

CaptureDriver::CaptureDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
{ }

CaptureDriver::~CaptureDriver()
{
    pollToken_.cancel();
}

bool CaptureDriver::isMediaPlayer() const
{
    return connectionInfo_.vendor == RouterVendor::blackmagicMediaPlayer;
}

QCoro::Task<> CaptureDriver::connect()
{
    if (!DeckLinkBridge::driverAvailable()) {
        Q_EMIT event(
            DriverEvent::Error{QStringLiteral("Blackmagic Desktop Video isn't installed on this computer.")});
        co_return;
    }
    if (!DeckLinkBridge::canListDevices()) {
        Q_EMIT event(DriverEvent::Error{QStringLiteral(
            "Blackmagic Desktop Video is installed, but Vantrel can't reach its devices on this computer.")});
        co_return;
    }
    const std::optional<VTCaptureDevice> device = connectionInfo_.host.isEmpty()
        ? std::nullopt
        : DeckLinkBridge::deviceWithPersistentID(connectionInfo_.host);
    if (!device) {
        Q_EMIT event(DriverEvent::Error{
            isMediaPlayer() ? QStringLiteral("No Media Player 10G is cabled to this computer. Connect it by "
                                             "Thunderbolt — the row binds itself when the box appears.")
                            : QStringLiteral("That capture device isn't attached any more.")});
        co_return;
    }
    connected_ = true;
    Q_EMIT event(DriverEvent::Connected{state(device->displayName)});
    Q_EMIT event(DriverEvent::ConfigurationChanged{CaptureConfig::configuration(*device)});
    pollToken_.cancel();
    pollToken_ = CancelToken();
    runDetached(poll(pollToken_));
}

QCoro::Task<> CaptureDriver::poll(CancelToken token)
{
    QPointer<CaptureDriver> self(this);
    while (!token.isCancelled()) {
        co_await sleepFor(pollMs, token);
        if (!self || !connected_ || token.isCancelled())
            co_return;
        const std::optional<VTCaptureDevice> device =
            DeckLinkBridge::deviceWithPersistentID(connectionInfo_.host);
        if (!device) {
            Q_EMIT event(DriverEvent::Disconnected{
                isMediaPlayer() ? QStringLiteral("The Media Player 10G was unplugged.")
                                : QStringLiteral("The capture device was unplugged.")});
            co_return;
        }
        Q_EMIT event(DriverEvent::ConfigurationChanged{CaptureConfig::configuration(*device)});
    }
}

QCoro::Task<> CaptureDriver::disconnect()
{
    connected_ = false;
    finished_ = true;
    pollToken_.cancel();
    co_return;
}

DriverResult CaptureDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (auto applied = apply(it.key(), it.value()); !applied)
            co_return applied;
    }
    if (const std::optional<VTCaptureDevice> device =
            DeckLinkBridge::deviceWithPersistentID(connectionInfo_.host);
        device && !finished_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{CaptureConfig::configuration(*device)});
    co_return {};
}

std::expected<void, DriverError> CaptureDriver::apply(const QString &key, const QString &value) const
{
    DeckLinkBridge::Error error;
    bool done = false;
    if (key == QLatin1String("Video input")) {
        const std::optional<VTVideoConnection> connection = CaptureConfig::connection(value);
        if (!connection)
            return std::unexpected(DriverError::unsupported(QStringLiteral("That input")));
        done = DeckLinkBridge::setInput(*connection, connectionInfo_.host, &error);
    } else if (CaptureConfig::outputKeys().contains(key)) {
        done = DeckLinkBridge::setOutputSetting(key, value, connectionInfo_.host, &error);
    } else {
        return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
    }
    if (!done)
        return std::unexpected(DriverError::protocolError(error.description));
    return {};
}

RouterState CaptureDriver::state(const QString &model) const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = model;
    state.vendor = connectionInfo_.vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    return state;
}

#include "moc_CaptureDriver.cpp"
