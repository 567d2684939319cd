#include "drivers/deck/HyperDeckDriver.h"

#include "core/Clock.h"
#include "core/TextRules.h"
#include "drivers/deck/DeckSettingsKeys.h"

SocketRouterDriver::SessionRules HyperDeckDriver::deckRules()
{
    SocketRouterDriver::SessionRules rules;
    rules.wording.readyStatus = HyperDeckDriver::readingStatus;
    rules.wording.closedReason = HyperDeckDriver::closedText;
    rules.wording.watchdog = HyperDeckDriver::watchdogText;
    rules.stoppedResponding = HyperDeckDriver::stoppedText;
    rules.noAddress = HyperDeckDriver::noAddress;
    return rules;
}

HyperDeckDriver::HyperDeckDriver(const RouterConnection &connection, QObject *parent)
    : SocketRouterDriver(connection, deckRules(), parent)
    , parser_(connection.name, [this](const RouterDriverEvent &event) { report(event); })
    , transportPoll_(transportPollMs, ClockTimer::Kind::repeating)
    , timelineWatch_(timelineWatchMs, ClockTimer::Kind::repeating)
{
    parser_.send = [this](const QString &line) { sendLine(line); };
    QObject::connect(&transportPoll_, &ClockTimer::timeout, this, &HyperDeckDriver::pollTransport);
    QObject::connect(&timelineWatch_, &ClockTimer::timeout, this, &HyperDeckDriver::watchTimeline);
}

HyperDeckDriver::~HyperDeckDriver() = default;

QCoro::Task<> HyperDeckDriver::connect()
{
    transportPoll_.stop();
    timelineWatch_.stop();
    parser_.forgetSent();
    connection_.host = trimSpacesAndTabs(connection_.host);
    co_await SocketRouterDriver::connect();
    if (connection_.host.isEmpty())
        co_return;
    transportPoll_.start();
    timelineWatch_.start();
}

QCoro::Task<> HyperDeckDriver::disconnect()
{
    transportPoll_.stop();
    timelineWatch_.stop();
    if (isReady())
        writeNow("quit\r\n");
    co_await SocketRouterDriver::disconnect();
}

DriverResult HyperDeckDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult HyperDeckDriver::setConfiguration(QMap<QString, QString> settings)
{
    if (!isReady())
        co_return std::unexpected(DriverError::notConnected());
    for (const auto &[key, value] : DeckSettingsKeys::sendOrder(settings)) {
        if (key == DeckSettingsKeys::command && value == u"refresh") {
            parser_.interrogate();
            continue;
        }
        // Kept in the settings map only: the panel sends them with its next play command.
        if (key == DeckSettingsKeys::transportLoop || key == DeckSettingsKeys::transportSingleClip)
            continue;
        const std::optional<QString> line = DeckSettingsKeys::wireCommand(key, value);
        if (!line)
            co_return std::unexpected(DriverError::unsupported(QStringLiteral("That setting")));
        if (line->startsWith(u"format:"))
            parser_.noteFormatSent(*line);
        if (!sendLine(*line))
            co_return std::unexpected(DriverError::notConnected());
    }
    co_return {};
}

void HyperDeckDriver::probe()
{
    if (!parser_.formatInProgress())
        sendLine(QStringLiteral("ping"));
}

void HyperDeckDriver::pollTransport()
{
    if (!parser_.formatInProgress() && parser_.isRolling() && silenceMs() < pollSilenceMs)
        sendLine(QStringLiteral("transport info"));
}

void HyperDeckDriver::watchTimeline()
{
    if (parser_.formatInProgress() || parser_.formatVerdictPending() || parser_.awaitingFormatSettle() ||
        silenceMs() >= watchSilenceMs)
        return;
    if (sendLine(QStringLiteral("clips get")))
        parser_.noteTimelineRead();
}

bool HyperDeckDriver::sendLine(const QString &line)
{
    if (!write(line.toUtf8() + "\r\n"))
        return false;
    parser_.noteSent(line);
    return true;
}

qint64 HyperDeckDriver::silenceMs() const
{
    return Clock::monotonicMs() - parser_.lastInboundMs();
}

#include "moc_HyperDeckDriver.cpp"
