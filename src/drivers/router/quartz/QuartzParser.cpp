#include "drivers/router/quartz/QuartzParser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "drivers/router/quartz/QuartzMessage.h"

#include <algorithm>

namespace {

QString matrixSize(int sources, int destinations)
{
    return QString::number(sources) + QChar(0x00D7) + QString::number(destinations);
}

}

QuartzParser::QuartzParser(const RouterConnection &connection, Emit emit)
    : emit_(std::move(emit))
    , deviceName_(connection.name)
    , sourceCount_(std::max(connection.simSourceCount, 2))
    , destinationCount_(std::max(connection.simDestinationCount, 2))
    , lastInboundMs_(Clock::monotonicMs())
    , finalizeTimer_(settleMs, ClockTimer::Kind::singleShot)
    , silenceCheck_(silenceCheckMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&finalizeTimer_, &ClockTimer::timeout, &finalizeTimer_, [this] { finalize(); });
    QObject::connect(&silenceCheck_, &ClockTimer::timeout, &silenceCheck_, [this] { checkSilence(); });
}

QString QuartzParser::beyondText(int sources, int destinations)
{
    return QStringLiteral("The device reports ports beyond the configured ") + matrixSize(sources, destinations)
        + QStringLiteral(" — increase the matrix size in this router's settings.");
}

void QuartzParser::beginInterrogation()
{
    QByteArray burst;
    for (int destination = 0; destination < destinationCount_; ++destination)
        burst += QuartzMessage::wireLine(QuartzMessage::interrogateLine(destination));
    if (send)
        send(burst);
    silenceCheck_.start();
}

void QuartzParser::interrogate(int destination)
{
    if (send)
        send(QuartzMessage::wireLine(QuartzMessage::interrogateLine(destination)));
}

void QuartzParser::recheck(int destination)
{
    rechecks_.insert(destination);
    interrogate(destination);
}

QString QuartzParser::lineForConnect(int source, int destination)
{
    if (pendingConnects_.size() >= pendingLimit)
        pendingConnects_.removeFirst();
    pendingConnects_.append(destination);
    return QuartzMessage::setLine(source, destination);
}

void QuartzParser::abortPendingConnect(int destination)
{
    const qsizetype newest = pendingConnects_.lastIndexOf(destination);
    if (newest >= 0)
        pendingConnects_.removeAt(newest);
}

void QuartzParser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    for (const QString &line : reader_.ingest(bytes))
        handle(line);
}

void QuartzParser::handle(const QString &line)
{
    std::visit(Overloaded{
                   [this](const QuartzMessage::Refusal &) { refused(); },
                   [this](const QuartzMessage::Crosspoint &read) { crosspoint(read.destination, read.source); },
                   [](const QuartzMessage::Ignored &) {},
               },
               QuartzMessage::read(line));
}

void QuartzParser::refused()
{
    emit_(DriverEvent::CommandRefused{refusedText});
    if (!pendingConnects_.isEmpty())
        recheck(pendingConnects_.takeFirst());
}

void QuartzParser::crosspoint(int destination, int source)
{
    answerReceived_ = true;
    if (destination >= destinationCount_ || source >= sourceCount_) {
        if (!rangeWarned_) {
            rangeWarned_ = true;
            emit_(DriverEvent::CommandRefused{beyondText(sourceCount_, destinationCount_)});
        }
        return;
    }
    if (!pendingConnects_.isEmpty() && pendingConnects_.first() == destination)
        pendingConnects_.removeFirst();
    const bool forced = rechecks_.remove(destination);
    const auto known = routing_.constFind(destination);
    if (connectedEmitted_ && !forced && known != routing_.cend() && *known == source)
        return;
    routing_.insert(destination, source);
    if (connectedEmitted_)
        emit_(DriverEvent::RouteChanged{0, destination, source});
    scheduleFinalize();
}

void QuartzParser::checkSilence()
{
    if (!connectedEmitted_ && !answerReceived_)
        emit_(DriverEvent::Error{noProtocolText});
}

void QuartzParser::scheduleFinalize()
{
    if (connectedEmitted_ || !answerReceived_)
        return;
    finalizeTimer_.start();
}

void QuartzParser::finalize()
{
    if (connectedEmitted_)
        return;
    connectedEmitted_ = true;
    emit_(DriverEvent::Connected{state()});
}

RouterState QuartzParser::state() const
{
    RouterState state;
    state.deviceName = deviceName_;
    state.model = QStringLiteral("Quartz ") + matrixSize(sourceCount_, destinationCount_);
    state.vendor = RouterVendor::evertzQuartz;
    for (int i = 0; i < sourceCount_; ++i)
        state.sources << Port{i, PortKind::source, QStringLiteral("In ") + QString::number(i + 1), std::nullopt};
    for (int i = 0; i < destinationCount_; ++i)
        state.destinations << Port{i, PortKind::destination, QStringLiteral("Out ") + QString::number(i + 1), std::nullopt};
    state.levels << RouterLevel{0, QStringLiteral("Video"), LevelKind::video};
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    return state;
}
