#include "drivers/router/lw3/LightwareDriver.h"

#include <algorithm>

LightwareDriver::LightwareDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , parser_(connection.name, [this](const RouterDriverEvent &event) { report(event); })
{
}

LightwareDriver::~LightwareDriver()
{
    keepAlive_.reset();
    session_.reset();
}

QCoro::Task<> LightwareDriver::connect()
{
    if (connection_.host.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + connection_.host + QLatin1Char(':')
                               + QString::number(connection_.port) + QStringLiteral("…")});
    keepAlive_.reset();
    session_.reset();
    const ConnectionEndpoint endpoint{ConnectionEndpoint::HostPort{connection_.host, std::clamp(connection_.port, 0, 65535)}};
    session_ = std::make_unique<SocketSession>(endpoint, SocketSession::Wording{readingStatus});
    SocketSession *session = session_.get();
    parser_.send = [session](const QString &command) { session->send(LW3::bareLine(command)); };
    QObject::connect(session, &SocketSession::event, this, &LightwareDriver::report);
    QObject::connect(session, &SocketSession::ready, this, [this] { parser_.beginInitialQueries(); });
    QObject::connect(session, &SocketSession::received, this, [this](const QByteArray &bytes) { parser_.ingest(bytes); });
    QObject::connect(session, &SocketSession::sendFailed, this, &LightwareDriver::sendFailed);

    KeepAlive::Hooks hooks;
    hooks.lastInboundMs = [this] { return parser_.lastInboundMs(); };
    hooks.probe = [session] { session->send(LW3::bareLine(QString::fromLatin1(LW3::productNameQuery))); };
    hooks.dead = [session] { session->giveUp(stoppedRespondingText); };
    keepAlive_ = std::make_unique<KeepAlive>(KeepAlive::Rules{}, std::move(hooks));

    session_->start();
    keepAlive_->start();
    co_return;
}

QCoro::Task<> LightwareDriver::disconnect()
{
    finished_ = true;
    parser_.send = nullptr;
    keepAlive_.reset();
    if (session_)
        session_->cancel();
    session_.reset();
    co_return;
}

DriverResult LightwareDriver::take(int source, int destination, int /*level*/)
{
    co_return command(LW3::switchCommand(source, destination), LW3::Intents::Route{source, destination});
}

DriverResult LightwareDriver::takeAll(QList<Route> routes)
{
    if (routes.isEmpty())
        co_return {};
    if (routes.size() > 1) {
        if (const std::optional<QString> multi = LW3::switchMulti(routes, parser_.inputCount(), parser_.outputCount()))
            co_return command(*multi, LW3::Intents::Salvo{static_cast<int>(routes.size())});
    }
    for (const Route &route : routes) {
        const std::expected<void, DriverError> sent
            = command(LW3::switchCommand(route.source, route.destination), LW3::Intents::Route{route.source, route.destination});
        if (!sent)
            co_return sent;
    }
    co_return {};
}

DriverResult LightwareDriver::setLock(int destination, int /*level*/, bool locked)
{
    if (locked)
        co_return command(LW3::lockCommand(destination), LW3::Intents::Lock{destination});
    co_return command(LW3::unlockCommand(destination), LW3::Intents::Unlock{destination});
}

DriverResult LightwareDriver::setLabel(QString label, int index, PortKind kind)
{
    // A ";" would split the name from its connector type and a line break would end the command.
    QString cleaned = label;
    cleaned.replace(u';', u',');
    for (const QChar space : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
        cleaned.replace(space, u' ');
    const std::optional<QString> type = parser_.connectorType(LW3::portKey(kind, index));
    co_return command(LW3::renameCommand(kind, index, cleaned, type), LW3::Intents::Rename{kind, index});
}

DriverResult LightwareDriver::setConfiguration(QMap<QString, QString> /*settings*/)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

void LightwareDriver::report(const RouterDriverEvent &event)
{
    if (finished_)
        return;
    // From the event loop, so that a handler that drops this driver never returns into it.
    QMetaObject::invokeMethod(this, [this, event] { Q_EMIT this->event(event); }, Qt::QueuedConnection);
}

std::expected<void, DriverError> LightwareDriver::command(const QString &text, const LW3::Intent &intent)
{
    if (!session_ || !session_->isReady())
        return std::unexpected(DriverError::notConnected());
    session_->send(LW3::signedLine(parser_.registerCommand(intent), text));
    return {};
}

void LightwareDriver::sendFailed(const QString &sentence)
{
    report(DriverEvent::CommandRefused{QStringLiteral("Couldn't send the command — ") + sentence});
    parser_.resyncFromSendFailure();
}
