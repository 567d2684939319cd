#include "drivers/router/quartz/QuartzDriver.h"

#include "drivers/router/quartz/QuartzMessage.h"

#include <algorithm>

QuartzDriver::QuartzDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
}

QuartzDriver::~QuartzDriver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> QuartzDriver::connect()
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

QCoro::Task<> QuartzDriver::disconnect()
{
    finished_ = true;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult QuartzDriver::take(int source, int destination, int)
{
    if (!session_ || !session_->isReady())
        co_return std::unexpected(DriverError::notConnected());
    session_->send(QuartzMessage::wireLine(parser_.lineForConnect(source, destination)));
    sentConnects_.sent(destination);
    co_return {};
}

DriverResult QuartzDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult QuartzDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

DriverResult QuartzDriver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void QuartzDriver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

void QuartzDriver::openSession()
{
    keepAlive_.reset();
    session_.reset();
    const ConnectionEndpoint endpoint{ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}};
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{QuartzParser::interrogatingStatus});
    QObject::connect(session_.get(), &SocketSession::event, this, &QuartzDriver::report);
    QObject::connect(session_.get(), &SocketSession::ready, this, [this] { parser_.beginInterrogation(); });
    QObject::connect(session_.get(), &SocketSession::received, this,
                     [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session_.get(), &SocketSession::sendFailed, this, &QuartzDriver::sendFailed);
    parser_.send = [this](const QByteArray &bytes) {
        if (session_)
            session_->send(bytes);
    };

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    hooks.probe = [this] { parser_.interrogate(0); };
    hooks.dead = [this] { session_->giveUp(stoppedRespondingText); };
    keepAlive_ = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));

    session_->start();
    keepAlive_->start();
}

void QuartzDriver::sendFailed(const QString &sentence)
{
    report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
    // The failed set command will never be answered: leaving it queued would charge the next
    // refusal to the wrong destination.
    if (const std::optional<int> destination = sentConnects_.takeFailed()) {
        parser_.abortPendingConnect(*destination);
        parser_.recheck(*destination);
    }
}
