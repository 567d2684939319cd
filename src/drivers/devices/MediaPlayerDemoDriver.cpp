#include "drivers/devices/MediaPlayerDemoDriver.h"

#include "core/RouterState.h"
#include "drivers/devices/MediaPlayerBinding.h"
#include "drivers/devices/VTCaptureDevice.h"

namespace {

const QString playerDemoModel = QStringLiteral("Media Player 10G (demo)");

} // namespace

const QStringList &MediaPlayerDemoDriver::standards()
{
    static const QStringList names{
        "720p50",  "720p59.94",  "720p60",  "1080i50", "1080i59.94", "1080i60", "1080p23.98", "1080p24",
        "1080p25", "1080p29.97", "1080p30", "1080p50", "1080p59.94", "1080p60", "2160p23.98", "2160p24",
        "2160p25", "2160p29.97", "2160p30", "2160p50", "2160p59.94", "2160p60",
    };
    return names;
}

MediaPlayerDemoDriver::MediaPlayerDemoDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
    , config_{
          {QStringLiteral("Video input"), QStringLiteral("SDI")},
          {QStringLiteral("Available inputs"), QStringLiteral("SDI")},
          {QStringLiteral("Video outputs"), QStringLiteral("SDI,HDMI")},
          {QStringLiteral("Model"), playerDemoModel},
          {QStringLiteral("Model name"), MediaPlayerBinding::modelName},
          {QStringLiteral("Persistent ID"), QStringLiteral("demo")},
          {QStringLiteral("Signal locked"), QStringLiteral("true")},
          {QStringLiteral("Available standards"), standards().join(QLatin1Char(','))},
          {VTOutputVideoStandard, QStringLiteral("1080p50")},
          {VTOutput3GLevel, QStringLiteral("Level A")},
      }
{ }

QCoro::Task<> MediaPlayerDemoDriver::connect()
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = config_.value(QStringLiteral("Model"), playerDemoModel);
    state.vendor = RouterVendor::blackmagicMediaPlayer;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    if (!finished_)
        Q_EMIT event(DriverEvent::Connected{state});
    publish();
    co_return;
}

QCoro::Task<> MediaPlayerDemoDriver::disconnect()
{
    finished_ = true;
    co_return;
}

DriverResult MediaPlayerDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!config_.contains(it.key()))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        config_.insert(it.key(), it.value());
    }
    publish();
    co_return {};
}

void MediaPlayerDemoDriver::publish()
{
    if (!finished_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{config_});
}

#include "moc_MediaPlayerDemoDriver.cpp"
