#include "drivers/router/simulator/MultiViewDemoDriver.h"

namespace {

constexpr int viewCount = 16;
constexpr int soloOutput = 16;
constexpr int audioOutput = 17;

} // namespace

MultiViewDemoDriver::MultiViewDemoDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
{ }

const QStringList &MultiViewDemoDriver::inputLabels()
{
    static const QStringList labels = [] {
        QStringList list;
        for (int i = 1; i <= 4; ++i)
            list.append(QStringLiteral("CT MV ") + QString::number(i));
        for (int i = 5; i <= viewCount; ++i)
            list.append(QStringLiteral("Input ") + QString::number(i));
        return list;
    }();
    return labels;
}

const QMap<QString, QString> &MultiViewDemoDriver::seed()
{
    static const QMap<QString, QString> values{
        {QStringLiteral("Layout"), QStringLiteral("2x2")},
        {QStringLiteral("Solo enabled"), QStringLiteral("false")},
        {QStringLiteral("Display border"), QStringLiteral("true")},
        {QStringLiteral("Display labels"), QStringLiteral("false")},
        {QStringLiteral("Display audio meters"), QStringLiteral("false")},
        {QStringLiteral("Display SDI tally"), QStringLiteral("false")},
        {QStringLiteral("Widescreen SD enabled"), QStringLiteral("false")},
        {QStringLiteral("Output format"), QStringLiteral("60p")},
    };
    return values;
}

RouterState MultiViewDemoDriver::currentState() const
{
    RouterState state;
    state.deviceName = connectionInfo_.name;
    state.model = QStringLiteral("Blackmagic MultiView 16 (demo)");
    state.vendor = RouterVendor::simulator;
    for (int i = 0; i < viewCount; ++i)
        state.sources.append(Port{i, PortKind::source, inputLabels().at(i), std::nullopt});
    for (int i = 0; i < viewCount; ++i)
        state.destinations.append(
            Port{i, PortKind::destination, QStringLiteral("View ") + QString::number(i + 1), std::nullopt});
    state.destinations.append(Port{soloOutput, PortKind::destination, QStringLiteral("Solo"), std::nullopt});
    state.destinations.append(
        Port{audioOutput, PortKind::destination, QStringLiteral("Audio"), std::nullopt});
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    return state;
}

void MultiViewDemoDriver::report(const RouterDriverEvent &news)
{
    if (!finished_)
        Q_EMIT event(news);
}

QCoro::Task<> MultiViewDemoDriver::connect()
{
    finished_ = false;
    report(DriverEvent::Status{QStringLiteral("Starting the demo MultiView…")});
    config_ = seed();
    routing_.clear();
    for (int view = 0; view < viewCount; ++view)
        routing_.insert(view, view);
    routing_.insert(soloOutput, 13);
    routing_.insert(audioOutput, 0);
    connected_ = true;
    report(DriverEvent::Connected{currentState()});
    report(DriverEvent::ConfigurationChanged{config_});
    co_return;
}

QCoro::Task<> MultiViewDemoDriver::disconnect()
{
    connected_ = false;
    finished_ = true;
    co_return;
}

DriverResult MultiViewDemoDriver::take(int source, int destination, int level)
{
    Q_UNUSED(level);
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    routing_.insert(destination, source);
    report(DriverEvent::RouteChanged{0, destination, source});
    co_return {};
}

DriverResult MultiViewDemoDriver::setLock(int destination, int level, bool locked)
{
    Q_UNUSED(destination);
    Q_UNUSED(level);
    Q_UNUSED(locked);
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult MultiViewDemoDriver::setLabel(QString label, int index, PortKind kind)
{
    Q_UNUSED(label);
    Q_UNUSED(index);
    Q_UNUSED(kind);
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult MultiViewDemoDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        config_.insert(it.key(), it.value());
    report(DriverEvent::ConfigurationChanged{settings});
    co_return {};
}

#include "moc_MultiViewDemoDriver.cpp"
