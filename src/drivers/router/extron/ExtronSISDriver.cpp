#include "drivers/router/extron/ExtronSISDriver.h"

#include <QHash>
#include <QSet>

#include <algorithm>

ExtronSISDriver::ExtronSISDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
}

ExtronSISDriver::~ExtronSISDriver()
{
    poller_.reset();
    session_.reset();
}

QCoro::Task<> ExtronSISDriver::connect()
{
    if (connection_.host.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':')
                               + QString::number(connection_.port) + QStringLiteral("…")});
    poller_.reset();
    session_.reset();
    const ConnectionEndpoint endpoint{ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}};
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{askingStatus});
    SocketSession *session = session_.get();
    parser_.send = [session](const QByteArray &bytes) { session->send(bytes); };
    QObject::connect(session, &SocketSession::event, this, &ExtronSISDriver::report);
    QObject::connect(session, &SocketSession::ready, this, [this] { parser_.begin(); });
    QObject::connect(session, &SocketSession::received, this, [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session, &SocketSession::sendFailed, this, &ExtronSISDriver::sendFailed);

    // The poll is the keep-alive: every tick reads all ties, and a matrix held at a password
    // prompt is neither polled nor given up.
    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    hooks.paused = [this] { return parser_.needsPassword(); };
    hooks.probe = [this] { parser_.pollTies(); };
    hooks.dead = [session] { session->giveUp(stoppedRespondingText); };
    poller_ = std::make_unique<KeepAlive>(KeepAlive::Rules{pollIntervalMs, -1, silenceLimitMs}, std::move(hooks));

    session_->start();
    poller_->start();
    co_return;
}

QCoro::Task<> ExtronSISDriver::disconnect()
{
    finished_ = true;
    parser_.send = nullptr;
    poller_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult ExtronSISDriver::take(int source, int destination, int level)
{
    // The list is built before awaiting: this compiler mishandles braced lists in a co_await.
    const QList<Route> routes{Route{level, destination, source}};
    co_return co_await takeAll(routes);
}

DriverResult ExtronSISDriver::takeAll(QList<Route> routes)
{
    if (!session_ || !session_->isReady())
        co_return std::unexpected(DriverError::notConnected());
    QHash<int, QList<Route>> byDestination;
    for (const Route &route : routes)
        byDestination[route.destination].append(route);
    QSet<int> handled;
    for (const Route &route : routes) {
        if (handled.contains(route.destination))
            continue;
        const QList<Route> &same = byDestination[route.destination];
        const bool both = same.size() == 2 && same[0].source == same[1].source
                          && std::min(same[0].level, same[1].level) == 0 && std::max(same[0].level, same[1].level) == 1;
        if (both) {
            handled.insert(route.destination);
            parser_.tie(route.source, route.destination, {0, 1});
        } else {
            parser_.tie(route.source, route.destination, {route.level == 1 ? 1 : 0});
        }
    }
    co_return {};
}

DriverResult ExtronSISDriver::setLock(int /*destination*/, int /*level*/, bool /*locked*/)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult ExtronSISDriver::setLabel(QString /*label*/, int /*index*/, PortKind /*kind*/)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult ExtronSISDriver::setLabels(QList<PortLabel> labels, PortKind /*kind*/)
{
    if (labels.isEmpty())
        co_return {};
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult ExtronSISDriver::setConfiguration(QMap<QString, QString> /*settings*/)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void ExtronSISDriver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void ExtronSISDriver::sendFailed(const QString &sentence)
{
    // Only a write that carried a tie is the operator's concern; the ties' outputs are read back.
    if (parser_.tiesUnsent())
        report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
}
