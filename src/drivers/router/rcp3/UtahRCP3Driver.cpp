#include "drivers/router/rcp3/UtahRCP3Driver.h"

#include "drivers/router/rcp3/UtahRCP3Encoder.h"

#include <algorithm>

UtahRCP3Driver::UtahRCP3Driver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
}

UtahRCP3Driver::~UtahRCP3Driver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> UtahRCP3Driver::connect()
{
    if (connection_.host.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':')
                               + QString::number(connection_.port) + QStringLiteral("…")});
    openSession({ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}});
}

QCoro::Task<> UtahRCP3Driver::disconnect()
{
    finished_ = true;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult UtahRCP3Driver::take(int source, int destination, int level)
{
    return takeAll({Route{level, destination, source}});
}

DriverResult UtahRCP3Driver::takeAll(QList<Route> routes)
{
    if (!session_ || !session_->isReady())
        co_return std::unexpected(DriverError::notConnected());
    for (const UtahRCP3Parser::PreparedTake &take : parser_.preparedTakes(routes))
        session_->send(take.bytes);
    co_return {};
}

DriverResult UtahRCP3Driver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult UtahRCP3Driver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult UtahRCP3Driver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void UtahRCP3Driver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void UtahRCP3Driver::openSession(const ConnectionEndpoint &endpoint)
{
    keepAlive_.reset();
    session_.reset();
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{readyStatus, closedText});
    QObject::connect(session_.get(), &SocketSession::event, this, &UtahRCP3Driver::report);
    QObject::connect(session_.get(), &SocketSession::ready, this, [this] { parser_.begin(); });
    QObject::connect(session_.get(), &SocketSession::received, this,
                     [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session_.get(), &SocketSession::sendFailed, this, &UtahRCP3Driver::sendFailed);
    parser_.send = [this](const QByteArray &bytes) {
        if (session_)
            session_->send(bytes);
    };

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    hooks.probe = [this] { parser_.send(UtahRCP3Encoder::encode(UtahRCP3Encoder::pingRequest(), parser_.usesSync())); };
    hooks.dead = [this] { session_->giveUp(stoppedRespondingText); };
    keepAlive_ = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));

    session_->start();
    keepAlive_->start();
}

// The connection cannot tell which write failed, and a failed write leaves every take still
// waiting without an answer it can trust: each is dropped and its output read again, and the
// operator hears of it once. A failed request or probe is not a take and is not reported.
void UtahRCP3Driver::sendFailed(const QString &sentence)
{
    const QList<int> ids = parser_.pendingTakeIDs();
    if (ids.isEmpty())
        return;
    report(DriverEvent::CommandRefused{sendFailedText + sentence});
    for (const int id : ids)
        parser_.takeFailed(id);
}
