#include "drivers/devices/PJLinkDemoDriver.h"

#include "core/ClockTimer.h"
#include "core/RouterState.h"
#include "drivers/devices/PJLinkCommand.h"

PJLinkDemoDriver::PJLinkDemoDriver(const RouterConnection &connection, QObject *parent)
    : PortlessDriver(parent)
    , connectionInfo_(connection)
    , transition_(std::make_unique<ClockTimer>(transitionMs, ClockTimer::Kind::singleShot))
{
    QObject::connect(transition_.get(), &ClockTimer::timeout, this, [this] {
        publish({{QStringLiteral("pjlink.power"), target_ ? QStringLiteral("1") : QStringLiteral("0")}});
    });
}

PJLinkDemoDriver::~PJLinkDemoDriver() = default;

QCoro::Task<> PJLinkDemoDriver::connect()
{
    publish({
        {QStringLiteral("pjlink.class"), QStringLiteral("2")},
        {QStringLiteral("pjlink.name"), connectionInfo_.name},
        {QStringLiteral("pjlink.manufacturer"), QStringLiteral("Demo")},
        {QStringLiteral("pjlink.product"), QStringLiteral("Projector")},
        {QStringLiteral("pjlink.info"), QString()},
        {QStringLiteral("pjlink.serial"), QStringLiteral("DEMO-0001")},
        {QStringLiteral("pjlink.version"), QStringLiteral("1.0")},
        {QStringLiteral("pjlink.inputs"), QStringLiteral("31 32 33 11")},
        {QStringLiteral("pjlink.inputName.31"), QStringLiteral("HDMI 1")},
        {QStringLiteral("pjlink.inputName.32"), QStringLiteral("HDMI 2")},
        {QStringLiteral("pjlink.inputName.33"), QStringLiteral("SDI")},
        {QStringLiteral("pjlink.inputName.11"), QStringLiteral("Computer")},
        {QStringLiteral("pjlink.power"), QStringLiteral("1")},
        {QStringLiteral("pjlink.input"), QStringLiteral("31")},
        {QStringLiteral("pjlink.avmute"), QStringLiteral("30")},
        {QStringLiteral("pjlink.freeze"), QStringLiteral("0")},
        {QStringLiteral("pjlink.errors"), QStringLiteral("000010")},
        {QStringLiteral("pjlink.lamps"), QStringLiteral("1532 1")},
        {QStringLiteral("pjlink.filter"), QStringLiteral("212")},
        {QStringLiteral("pjlink.resolution"), QStringLiteral("1920x1080")},
    });
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = QStringLiteral("Demo Projector");
    state.vendor = RouterVendor::simulator;
    state.levels = {RouterLevel{0, QStringLiteral("Picture"), LevelKind::video}};
    if (!finished_)
        Q_EMIT event(DriverEvent::Connected{state});
    co_return;
}

QCoro::Task<> PJLinkDemoDriver::disconnect()
{
    transition_->stop();
    if (!finished_)
        Q_EMIT event(DriverEvent::Disconnected{});
    finished_ = true;
    co_return;
}

DriverResult PJLinkDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!PJLinkCommand::forSetting(it.key(), it.value(), true, {}))
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        if (it.key() == QLatin1String("pjlink.power"))
            startTransition(it.value() == QLatin1String("1"));
        else
            publish({{it.key(), it.value()}});
    }
    co_return {};
}

void PJLinkDemoDriver::startTransition(bool on)
{
    target_ = on;
    publish({{QStringLiteral("pjlink.power"), on ? QStringLiteral("3") : QStringLiteral("2")}});
    transition_->start();
}

void PJLinkDemoDriver::publish(const QMap<QString, QString> &values)
{
    if (!finished_)
        Q_EMIT event(DriverEvent::ConfigurationChanged{values});
}

#include "moc_PJLinkDemoDriver.cpp"
