#include "drivers/runtime/SocketRouterDriver.h"

#include <algorithm>

SocketRouterDriver::SocketRouterDriver(const RouterConnection &connection, SessionRules rules,
                                       QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , rules_(std::move(rules))
{ }

SocketRouterDriver::~SocketRouterDriver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> SocketRouterDriver::connect()
{
    if (connection_.host.isEmpty())
        report(DriverEvent::Error{rules_.noAddress});
    else
        connectToHost();
    co_return;
}

QCoro::Task<> SocketRouterDriver::disconnect()
{
    finished_ = true;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult SocketRouterDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult SocketRouterDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult SocketRouterDriver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void SocketRouterDriver::connectToHost()
{
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':') +
                               QString::number(connection_.port) + QStringLiteral("…")});
    openSession({ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}});
}

void SocketRouterDriver::openSession(const ConnectionEndpoint &endpoint)
{
    keepAlive_.reset();
    session_.reset();
    session_ = std::make_unique<SocketSession>(endpoint, rules_.wording);
    QObject::connect(session_.get(), &SocketSession::event, this, &SocketRouterDriver::report);
    // The keep-alive watches one session; once that has ended it has nothing left to ask or give up.
    QObject::connect(session_.get(), &SocketSession::ended, this, [this] {
        if (keepAlive_)
            keepAlive_->stop();
    });
    QObject::connect(session_.get(), &SocketSession::ready, this, [this] { sessionReady(); });
    QObject::connect(session_.get(), &SocketSession::received, this,
                     [this](const QByteArray &bytes) { received(bytes); });
    QObject::connect(session_.get(), &SocketSession::sendFailed, this,
                     [this](const QString &sentence) { sendFailed(sentence); });

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return lastInboundMs(); };
    hooks.paused = [this] { return keepAlivePaused(); };
    hooks.probe = [this] { probe(); };
    hooks.dead = [this] { session_->giveUp(rules_.stoppedResponding); };
    keepAlive_ = std::make_unique<KeepAlive>(rules_.keepAlive, std::move(hooks));

    session_->start();
    if (!session_->hasEnded())
        keepAlive_->start();
}

bool SocketRouterDriver::write(const QByteArray &bytes)
{
    return session_ && session_->send(bytes);
}

void SocketRouterDriver::writeNow(const QByteArray &bytes)
{
    if (session_ && session_->send(bytes))
        session_->flush();
}

void SocketRouterDriver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    QMetaObject::invokeMethod(
        this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void SocketRouterDriver::reportSendFailure(const QString &sentence)
{
    report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
}

#include "moc_SocketRouterDriver.cpp"
