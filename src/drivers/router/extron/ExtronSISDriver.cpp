#include "drivers/router/extron/ExtronSISDriver.h"

#include <QHash>
#include <QSet>

#include <algorithm>

ExtronSISDriver::ExtronSISDriver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(
          connection, {.wording = {askingStatus}, .keepAlive = {pollIntervalMs, -1, silenceLimitMs}}, parent)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.send = [this](const QByteArray &bytes) { write(bytes); };
}

DriverResult ExtronSISDriver::take(int source, int destination, int level)
{
    // The list is built before awaiting: this compiler mishandles braced lists in a co_await.
    const QList<Route> routes{Route{level, destination, source}};
    co_return co_await takeAll(routes);
}

DriverResult ExtronSISDriver::takeAll(QList<Route> routes)
{
    if (!isReady())
        co_return std::unexpected(DriverError::notConnected());
    QHash<int, QList<Route>> byDestination;
    for (const Route &route : routes)
        byDestination[route.destination].append(route);
    QSet<int> handled;
    for (const Route &route : routes) {
        if (handled.contains(route.destination))
            continue;
        const QList<Route> &same = byDestination[route.destination];
        const bool both = same.size() == 2 && same[0].source == same[1].source &&
            std::min(same[0].level, same[1].level) == 0 && std::max(same[0].level, same[1].level) == 1;
        if (both) {
            handled.insert(route.destination);
            parser_.tie(route.source, route.destination, {0, 1});
        } else {
            parser_.tie(route.source, route.destination, {route.level == 1 ? 1 : 0});
        }
    }
    co_return {};
}

void ExtronSISDriver::sendFailed(const QString &sentence)
{
    // Only a write that carried a tie is the operator's concern; the ties' outputs are read back.
    if (parser_.tiesUnsent())
        reportSendFailure(sentence);
}

#include "moc_ExtronSISDriver.cpp"
