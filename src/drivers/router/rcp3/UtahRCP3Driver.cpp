#include "drivers/router/rcp3/UtahRCP3Driver.h"

#include "drivers/router/rcp3/UtahRCP3Encoder.h"

UtahRCP3Driver::UtahRCP3Driver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, {{readyStatus, closedText}, stoppedRespondingText}, parent)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.send = [this](const QByteArray &bytes) { write(bytes); };
}

DriverResult UtahRCP3Driver::take(int source, int destination, int level)
{
    return takeAll({Route{level, destination, source}});
}

DriverResult UtahRCP3Driver::takeAll(QList<Route> routes)
{
    if (!isReady())
        co_return std::unexpected(DriverError::notConnected());
    for (const UtahRCP3Parser::PreparedTake &take : parser_.preparedTakes(routes))
        write(take.bytes);
    co_return {};
}

void UtahRCP3Driver::probe()
{
    parser_.send(UtahRCP3Encoder::encode(UtahRCP3Encoder::pingRequest(), parser_.usesSync()));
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

#include "moc_UtahRCP3Driver.cpp"
