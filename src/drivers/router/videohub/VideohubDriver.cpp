#include "drivers/router/videohub/VideohubDriver.h"

#include <algorithm>

using namespace VideohubProtocol;

VideohubDriver::VideohubDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection.name, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.onResyncNeeded = [this] { resync(); };
}

VideohubDriver::~VideohubDriver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> VideohubDriver::connect()
{
    const QString name = connection_.bonjourName.value_or(QString());
    const QString type = connection_.bonjourType.value_or(QString());
    if (!connection_.host.isEmpty()) {
        report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':')
                                   + QString::number(connection_.port) + QStringLiteral("…")});
        openSession({ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}});
    } else if (!name.isEmpty() && !type.isEmpty()) {
        const QString domain = connection_.bonjourDomain.value_or(QString());
        report(DriverEvent::Status{QStringLiteral("Connecting to ") + name + QStringLiteral(" via Bonjour…")});
        openSession({ConnectionEndpoint::Service{name, type, domain.isEmpty() ? QStringLiteral("local.") : domain}});
    } else {
        report(DriverEvent::Error{noAddressText});
    }
    co_return;
}

QCoro::Task<> VideohubDriver::disconnect()
{
    finished_ = true;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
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

void VideohubDriver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void VideohubDriver::openSession(const ConnectionEndpoint &endpoint)
{
    keepAlive_.reset();
    session_.reset();
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{readingStatus});
    QObject::connect(session_.get(), &SocketSession::event, this, &VideohubDriver::report);
    QObject::connect(session_.get(), &SocketSession::received, this,
                     [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session_.get(), &SocketSession::sendFailed, this, &VideohubDriver::sendFailed);

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    // A Videohub Server without a usable router says nothing for long stretches and is
    // neither pinged nor given up.
    hooks.paused = [this] { return parser_.devicePresence() != QLatin1String("true"); };
    hooks.probe = [this] { session_->send(pingBlock()); };
    hooks.dead = [this] { session_->giveUp(stoppedRespondingText); };
    keepAlive_ = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));

    session_->start();
    keepAlive_->start();
}

std::expected<void, DriverError> VideohubDriver::send(const QByteArray &block)
{
    if (!session_ || !session_->send(block))
        return std::unexpected(DriverError::notConnected());
    return {};
}

void VideohubDriver::sendFailed(const QString &sentence)
{
    report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
    resync();
}

void VideohubDriver::resync()
{
    const std::optional<QByteArray> query = parser_.resyncQuery();
    if (query && session_)
        session_->send(*query);
}
