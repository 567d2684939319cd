#include "drivers/router/quartz/QuartzDriver.h"

#include "drivers/router/quartz/QuartzMessage.h"

QuartzDriver::QuartzDriver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, {.wording = {QuartzParser::interrogatingStatus}}, parent)
    , parser_(connection, [this](const RouterDriverEvent &event) { report(event); })
{
    parser_.send = [this](const QByteArray &bytes) { write(bytes); };
}

DriverResult QuartzDriver::take(int source, int destination, int)
{
    if (!isReady())
        co_return std::unexpected(DriverError::notConnected());
    write(QuartzMessage::wireLine(parser_.lineForConnect(source, destination)));
    sentConnects_.sent(destination);
    co_return {};
}

void QuartzDriver::sendFailed(const QString &sentence)
{
    reportSendFailure(sentence);
    // The failed set command will never be answered: leaving it queued would charge the next
    // refusal to the wrong destination.
    if (const std::optional<int> destination = sentConnects_.takeFailed()) {
        parser_.abortPendingConnect(*destination);
        parser_.recheck(*destination);
    }
}

#include "moc_QuartzDriver.cpp"
