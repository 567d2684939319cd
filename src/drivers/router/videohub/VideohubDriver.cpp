#include "drivers/router/videohub/VideohubDriver.h"

using namespace VideohubProtocol;

VideohubDriver::VideohubDriver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, {.wording = {readingStatus}}, parent)
    , parser_(connection.name, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.onResyncNeeded = [this] { resync(); };
}

QCoro::Task<> VideohubDriver::connect()
{
    const QString name = connection_.bonjourName.value_or(QString());
    const QString type = connection_.bonjourType.value_or(QString());
    if (!connection_.host.isEmpty()) {
        connectToHost();
    } else if (!name.isEmpty() && !type.isEmpty()) {
        const QString domain = connection_.bonjourDomain.value_or(QString());
        report(
            DriverEvent::Status{QStringLiteral("Connecting to ") + name + QStringLiteral(" via Bonjour…")});
        openSession(
            {ConnectionEndpoint::Service{name, type, domain.isEmpty() ? QStringLiteral("local.") : domain}});
    } else {
        report(DriverEvent::Error{noAddressText});
    }
    co_return;
}

DriverResult VideohubDriver::take(int source, int destination, int level)
{
    co_return send(routingBlock({Route{level, destination, source}}));
}

DriverResult VideohubDriver::takeAll(QList<Route> routes)
{
    co_return send(routingBlock(routes));
}

DriverResult VideohubDriver::setLock(int destination, int /*level*/, bool locked)
{
    if (!parser_.locksSeen())
        co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
    // Unlocking an output another client holds takes a force-unlock.
    QChar letter = QLatin1Char('O');
    if (!locked)
        letter = parser_.lockFlag(destination) == QLatin1Char('L') ? QLatin1Char('F') : QLatin1Char('U');
    co_return send(locksBlock(destination, letter));
}

DriverResult VideohubDriver::setLabel(QString label, int index, PortKind kind)
{
    co_return send(labelsBlock({PortLabel{index, label}}, kind));
}

DriverResult VideohubDriver::setLabels(QList<PortLabel> labels, PortKind kind)
{
    if (labels.isEmpty())
        co_return {};
    co_return send(labelsBlock(labels, kind));
}

DriverResult VideohubDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (settings.isEmpty())
        co_return {};
    const std::expected<QByteArray, DriverError> block = configurationBlock(settings);
    if (!block)
        co_return std::unexpected(block.error());
    co_return send(*block);
}

void VideohubDriver::probe()
{
    write(pingBlock());
}

std::expected<void, DriverError> VideohubDriver::send(const QByteArray &block)
{
    if (!write(block))
        return std::unexpected(DriverError::notConnected());
    return {};
}

void VideohubDriver::sendFailed(const QString &sentence)
{
    reportSendFailure(sentence);
    resync();
}

void VideohubDriver::resync()
{
    const std::optional<QByteArray> query = parser_.resyncQuery();
    if (query)
        write(*query);
}

#include "moc_VideohubDriver.cpp"
