#include "drivers/router/simulator/SimulatorDriver.h"

#include "core/Sleep.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 startupMs = 300;
constexpr qint64 echoDelayMs = 120;

const QStringList sourceNames{QStringLiteral("CAM"), QStringLiteral("VTR"), QStringLiteral("GFX"),
                              QStringLiteral("SRV"), QStringLiteral("EVS"), QStringLiteral("RMT"),
                              QStringLiteral("SAT"), QStringLiteral("FEED")};
const QStringList destinationNames{QStringLiteral("MON"), QStringLiteral("MV"),  QStringLiteral("REC"),
                                   QStringLiteral("AUX"), QStringLiteral("PGM"), QStringLiteral("PVW"),
                                   QStringLiteral("STR"), QStringLiteral("OUT")};
const QStringList formats{QStringLiteral("1920x1080p59.94"), QStringLiteral("1920x1080i59.94"),
                          QStringLiteral("3840x2160p29.97"), QStringLiteral("1280x720p59.94")};

QList<Port> makePorts(int count, PortKind kind, const QStringList &names)
{
    QList<Port> ports;
    ports.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString label = names.at(i % 8) + QLatin1Char(' ') + QString::number(i / 8 + 1);
        ports.append(Port{i, kind, label, std::nullopt});
    }
    return ports;
}

} // namespace

SimulatorDriver::SimulatorDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , state_(makeState(connection))
{ }

SimulatorDriver::~SimulatorDriver()
{
    life_.cancel();
}

RouterState SimulatorDriver::makeState(const RouterConnection &connection)
{
    const int sources = std::max(connection.simSourceCount, 1);
    const int destinations = std::max(connection.simDestinationCount, 1);
    RouterState state;
    state.deviceName = connection.name;
    state.model = QStringLiteral("Virtual ") + QString::number(sources) + QStringLiteral("×") +
        QString::number(destinations);
    state.vendor = RouterVendor::simulator;
    state.sources = makePorts(sources, PortKind::source, sourceNames);
    state.destinations = makePorts(destinations, PortKind::destination, destinationNames);
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video},
                    RouterLevel{1, QStringLiteral("Audio 1"), LevelKind::audio},
                    RouterLevel{2, QStringLiteral("Audio 2"), LevelKind::audio}};
    for (int level = 0; level < 3; ++level) {
        for (int destination = 0; destination < destinations; ++destination)
            state.routing.set(level, destination, (destination + level) % sources);
    }
    for (int input = 0; input < sources; ++input) {
        if (input % 5 == 4)
            state.inputStatus.insert(input, InputSignalStatus{false, std::nullopt});
        else
            state.inputStatus.insert(input, InputSignalStatus{true, formats.at(input % 4)});
    }
    return state;
}

void SimulatorDriver::report(const RouterDriverEvent &news)
{
    if (!finished_)
        Q_EMIT event(news);
}

QCoro::Task<> SimulatorDriver::connect()
{
    const QPointer<SimulatorDriver> self(this);
    finished_ = false;
    report(DriverEvent::Status{QStringLiteral("Starting simulator…")});
    const bool started = co_await sleepFor(startupMs, life_);
    if (!started || !self)
        co_return;
    connected_ = true;
    report(DriverEvent::Connected{state_});
}

QCoro::Task<> SimulatorDriver::disconnect()
{
    connected_ = false;
    report(DriverEvent::Disconnected{});
    finished_ = true;
    co_return;
}

DriverResult SimulatorDriver::take(int source, int destination, int level)
{
    // The list is built before awaiting: this compiler mishandles braced lists in a co_await.
    const QList<Route> routes{Route{level, destination, source}};
    co_return co_await takeAll(routes);
}

DriverResult SimulatorDriver::takeAll(QList<Route> routes)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    const QPointer<SimulatorDriver> self(this);
    const bool echoed = co_await sleepFor(echoDelayMs, life_);
    if (!echoed || !self)
        co_return {};
    for (const Route &route : routes) {
        // The controller refuses takes onto locked outputs before they get here; one that slips
        // through is dropped as a real router would drop it.
        if (state_.isLocked(route.destination))
            continue;
        state_.routing.set(route.level, route.destination, route.source);
        report(DriverEvent::RouteChanged{route.level, route.destination, route.source});
    }
    co_return {};
}

DriverResult SimulatorDriver::setLock(int destination, int level, bool locked)
{
    Q_UNUSED(level);
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    if (locked)
        state_.lockedDestinations.insert(destination);
    else
        state_.lockedDestinations.remove(destination);
    report(DriverEvent::LockChanged{destination, locked, false});
    co_return {};
}

DriverResult SimulatorDriver::setLabel(QString label, int index, PortKind kind)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    QList<Port> &ports = kind == PortKind::source ? state_.sources : state_.destinations;
    if (index < 0 || index >= ports.size())
        co_return {};
    ports[index].label = label;
    report(DriverEvent::LabelChanged{kind, index, label});
    co_return {};
}

DriverResult SimulatorDriver::setConfiguration(QMap<QString, QString> settings)
{
    Q_UNUSED(settings);
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

#include "moc_SimulatorDriver.cpp"
