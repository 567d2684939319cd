#include "drivers/router/lw3/LightwareDriver.h"

LightwareDriver::LightwareDriver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, {.wording = {readingStatus}}, parent)
    , parser_(connection.name, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.send = [this](const QString &command) { write(LW3::bareLine(command)); };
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
        if (const std::optional<QString> multi =
                LW3::switchMulti(routes, parser_.inputCount(), parser_.outputCount()))
            co_return command(*multi, LW3::Intents::Salvo{static_cast<int>(routes.size())});
    }
    for (const Route &route : routes) {
        const std::expected<void, DriverError> sent =
            command(LW3::switchCommand(route.source, route.destination),
                    LW3::Intents::Route{route.source, route.destination});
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

std::expected<void, DriverError> LightwareDriver::command(const QString &text, const LW3::Intent &intent)
{
    if (!isReady())
        return std::unexpected(DriverError::notConnected());
    write(LW3::signedLine(parser_.registerCommand(intent), text));
    return {};
}

void LightwareDriver::sendFailed(const QString &sentence)
{
    reportSendFailure(sentence);
    parser_.resyncFromSendFailure();
}

#include "moc_LightwareDriver.cpp"
