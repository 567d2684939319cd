#include "drivers/devices/CaptureDemoDriver.h"

#include "core/ClockTimer.h"
#include "core/RouterState.h"
#include "core/Sleep.h"
#include "drivers/devices/TeranexConfig.h"

#include <QPointer>

namespace {

const QString videoInput = QStringLiteral("Video input");
const QString signalLocked = QStringLiteral("Signal locked");
const QString demoModel = QStringLiteral("DeckLink Duo (demo)");

QString standards()
{
    QStringList wires;
    for (const TeranexConfig::OutputFamily &family : TeranexConfig::outputFamilies()) {
        for (const TeranexConfig::OutputMode &mode : family.modes)
            wires.append(mode.wire);
    }
    return wires.join(QLatin1Char(','));
}

} // namespace

CaptureDemoDriver::CaptureDemoDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
    , config_{
          {videoInput, QStringLiteral("SDI")},
          {QStringLiteral("Available inputs"), QStringLiteral("SDI,HDMI")},
          {QStringLiteral("Video outputs"), QStringLiteral("SDI,HDMI")},
          {QStringLiteral("Model"), demoModel},
          {signalLocked, QStringLiteral("true")},
          {QStringLiteral("Available standards"), standards()},
          {VTOutputVideoStandard, QStringLiteral("1080p59.94")},
          {VTOutputIdle, QStringLiteral("Black")},
          {VTOutputPaused, QStringLiteral("Single field")},
          {VTOutputColorSpace, QStringLiteral("YCbCr 4:2:2")},
          {VTOutput3GLevel, QStringLiteral("Level B")},
          {VTOutput1080pFormat, QStringLiteral("Progressive")},
      }
    , republish_(std::make_unique<ClockTimer>(republishMs, ClockTimer::Kind::repeating))
{
    QObject::connect(republish_.get(), &ClockTimer::timeout, this, &CaptureDemoDriver::publish);
}

CaptureDemoDriver::~CaptureDemoDriver() = default;

QCoro::Task<> CaptureDemoDriver::connect()
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = config_.value(QStringLiteral("Model"), demoModel);
    state.vendor = RouterVendor::blackmagicCapture;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    if (!finished_)
        Q_EMIT event(DriverEvent::Connected{state});
    publish();
    republish_->start();
    co_return;
}

QCoro::Task<> CaptureDemoDriver::disconnect()
{
    republish_->stop();
    finished_ = true;
    co_return;
}

DriverResult CaptureDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!config_.contains(it.key()))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        config_.insert(it.key(), it.value());
    }
    if (!settings.contains(videoInput)) {
        publish();
        co_return {};
    }
    // A real card loses lock for a moment while it switches to the new input.
    QPointer<CaptureDemoDriver> self(this);
    config_.insert(signalLocked, QStringLiteral("false"));
    publish();
    co_await sleepFor(relockMs);
    if (!self)
        co_return {};
    config_.insert(signalLocked, QStringLiteral("true"));
    publish();
    co_return {};
}

void CaptureDemoDriver::publish()
{
    if (!finished_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{config_});
}

#include "moc_CaptureDemoDriver.cpp"
