#include "drivers/router/swp08/SWP08Driver.h"

#include "drivers/router/swp08/SWP08Message.h"

SWP08Driver::SWP08Driver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, {.wording = {SWP08Parser::interrogatingStatus}}, parent)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.send = [this](const QByteArray &bytes) { write(bytes); };
}

DriverResult SWP08Driver::take(int source, int destination, int level)
{
    co_return send(Route{level, destination, source});
}

DriverResult SWP08Driver::takeAll(QList<Route> routes)
{
    if (routes.isEmpty())
        co_return {};
    if (!isReady())
        co_return std::unexpected(DriverError::notConnected());
    for (const Route &route : routes) {
        if (auto payload = SWP08Message::connectPayload(route.source, route.destination, route.level);
            !payload)
            co_return std::unexpected(payload.error());
    }
    for (const Route &route : routes) {
        if (auto sent = send(route); !sent)
            co_return sent;
    }
    co_return {};
}

std::expected<void, DriverError> SWP08Driver::send(const Route &route)
{
    if (!isReady())
        return std::unexpected(DriverError::notConnected());
    const auto payload = SWP08Message::connectPayload(route.source, route.destination, route.level);
    if (!payload)
        return std::unexpected(payload.error());
    parser_.queueConnect(route.destination);
    write(SWP08Message::frame(*payload));
    sentConnects_.sent(route.destination);
    return {};
}

void SWP08Driver::sendFailed(const QString &sentence)
{
    reportSendFailure(sentence);
    // The failed connect will never be acknowledged: leaving it queued would charge the next
    // acknowledgement to the wrong command.
    if (const std::optional<int> destination = sentConnects_.takeFailed()) {
        parser_.abortPendingConnect(*destination);
        parser_.recheck(*destination);
    }
}

#include "moc_SWP08Driver.cpp"
