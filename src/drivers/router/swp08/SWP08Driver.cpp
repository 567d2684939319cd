#include "drivers/router/swp08/SWP08Driver.h"

#include "drivers/router/swp08/SWP08Message.h"

#include <algorithm>

SWP08Driver::SWP08Driver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
}

SWP08Driver::~SWP08Driver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> SWP08Driver::connect()
{
    if (connection_.host.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':')
                               + QString::number(connection_.port) + QStringLiteral("…")});
    openSession();
    co_return;
}

QCoro::Task<> SWP08Driver::disconnect()
{
    finished_ = true;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult SWP08Driver::take(int source, int destination, int level)
{
    co_return send(Route{level, destination, source});
}

DriverResult SWP08Driver::takeAll(QList<Route> routes)
{
    if (routes.isEmpty())
        co_return {};
    if (!session_ || !session_->isReady())
        co_return std::unexpected(DriverError::notConnected());
    for (const Route &route : routes) {
        if (auto payload = SWP08Message::connectPayload(route.source, route.destination, route.level); !payload)
            co_return std::unexpected(payload.error());
    }
    for (const Route &route : routes) {
        if (auto sent = send(route); !sent)
            co_return sent;
    }
    co_return {};
}

DriverResult SWP08Driver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult SWP08Driver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult SWP08Driver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void SWP08Driver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void SWP08Driver::openSession()
{
    keepAlive_.reset();
    session_.reset();
    const ConnectionEndpoint endpoint{ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}};
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{SWP08Parser::interrogatingStatus});
    QObject::connect(session_.get(), &SocketSession::event, this, &SWP08Driver::report);
    QObject::connect(session_.get(), &SocketSession::ready, this, [this] { parser_.beginInterrogation(); });
    QObject::connect(session_.get(), &SocketSession::received, this,
                     [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session_.get(), &SocketSession::sendFailed, this, &SWP08Driver::sendFailed);
    parser_.send = [this](const QByteArray &bytes) {
        if (session_)
            session_->send(bytes);
    };

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    hooks.probe = [this] { parser_.reinterrogate(0); };
    hooks.dead = [this] { session_->giveUp(stoppedRespondingText); };
    keepAlive_ = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));

    session_->start();
    keepAlive_->start();
}

std::expected<void, DriverError> SWP08Driver::send(const Route &route)
{
    if (!session_ || !session_->isReady())
        return std::unexpected(DriverError::notConnected());
    const auto payload = SWP08Message::connectPayload(route.source, route.destination, route.level);
    if (!payload)
        return std::unexpected(payload.error());
    parser_.queueConnect(route.destination);
    session_->send(SWP08Message::frame(*payload));
    sentConnects_.sent(route.destination);
    return {};
}

void SWP08Driver::sendFailed(const QString &sentence)
{
    report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
    // The failed connect will never be acknowledged: leaving it queued would charge the next
    // acknowledgement to the wrong command.
    if (const std::optional<int> destination = sentConnects_.takeFailed()) {
        parser_.abortPendingConnect(*destination);
        parser_.recheck(*destination);
    }
}
