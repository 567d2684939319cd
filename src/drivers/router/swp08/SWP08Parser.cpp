#include "drivers/router/swp08/SWP08Parser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "drivers/router/swp08/SWP08Message.h"

#include <algorithm>

namespace {

QString matrixSize(int sources, int destinations)
{
    return QString::number(sources) + QChar(0x00D7) + QString::number(destinations);
}

}

SWP08Parser::SWP08Parser(const RouterConnection &connection, Emit emit)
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

QString SWP08Parser::beyondText(int sources, int destinations)
{
    return QStringLiteral("The device reports ports beyond the configured ") + matrixSize(sources, destinations)
        + QStringLiteral(" — increase the matrix size in this router's settings.");
}

QString SWP08Parser::sizeLimitText(int sources, int destinations)
{
    return QStringLiteral("This router is set to ") + matrixSize(sources, destinations)
        + QStringLiteral(", but SW-P-08 reaches only %1 ports — only the first %1 are read and routed.")
              .arg(SWP08Message::portLimit);
}

void SWP08Parser::beginInterrogation()
{
    using SWP08Message::portLimit;
    // Ports past the limit would wrap onto smaller ones, so they are never asked for.
    QByteArray burst;
    for (int destination = 0; destination < std::min(destinationCount_, portLimit); ++destination) {
        push(Interrogate{});
        burst += SWP08Message::frame(*SWP08Message::interrogatePayload(destination));
    }
    if (send)
        send(burst);
    silenceCheck_.start();
}

void SWP08Parser::reinterrogate(int destination)
{
    const auto payload = SWP08Message::interrogatePayload(destination);
    if (!payload)
        return;
    push(Interrogate{});
    if (send)
        send(SWP08Message::frame(*payload));
}

void SWP08Parser::recheck(int destination)
{
    rechecks_.insert(destination);
    reinterrogate(destination);
}

void SWP08Parser::queueConnect(int destination)
{
    push(Connect{destination});
}

void SWP08Parser::abortPendingConnect(int destination)
{
    const auto newest = std::find(pendingCommands_.rbegin(), pendingCommands_.rend(), PendingCommand{Connect{destination}});
    if (newest != pendingCommands_.rend())
        pendingCommands_.erase(std::next(newest).base());
}

void SWP08Parser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    for (const SWP08Reader::Item &item : reader_.ingest(bytes)) {
        std::visit(Overloaded{
                       [this](const SWP08Reader::Acknowledged &) { acknowledged(); },
                       [this](const SWP08Reader::Refused &) { refused(); },
                       [this](const SWP08Reader::Reply &reply) {
                           if (send)
                               send(reply.bytes);
                       },
                       [this](const SWP08Reader::CrosspointReport &crosspoint) { report(crosspoint); },
                   },
                   item);
    }
}

void SWP08Parser::push(PendingCommand command)
{
    if (pendingCommands_.size() >= pendingLimit)
        pendingCommands_.removeFirst();
    pendingCommands_.append(command);
}

void SWP08Parser::acknowledged()
{
    if (!pendingCommands_.isEmpty())
        pendingCommands_.removeFirst();
}

void SWP08Parser::refused()
{
    if (pendingCommands_.isEmpty()) {
        emit_(DriverEvent::CommandRefused{commandRefusedText});
        return;
    }
    const PendingCommand oldest = pendingCommands_.takeFirst();
    if (const Connect *connect = std::get_if<Connect>(&oldest)) {
        emit_(DriverEvent::CommandRefused{routeRefusedText});
        recheck(connect->destination);
    }
}

void SWP08Parser::report(const SWP08Reader::CrosspointReport &report)
{
    tallyReceived_ = true;
    if (report.destination >= destinationCount_ || report.source >= sourceCount_) {
        if (!rangeWarned_) {
            rangeWarned_ = true;
            emit_(DriverEvent::CommandRefused{beyondText(sourceCount_, destinationCount_)});
        }
        return;
    }
    const bool forced = rechecks_.remove(report.destination);
    const auto known = routing_.constFind(report.destination);
    if (connectedEmitted_ && !forced && known != routing_.cend() && *known == report.source)
        return;
    routing_.insert(report.destination, report.source);
    if (connectedEmitted_)
        emit_(DriverEvent::RouteChanged{report.level, report.destination, report.source});
    scheduleFinalize();
}

void SWP08Parser::checkSilence()
{
    if (!connectedEmitted_ && !tallyReceived_)
        emit_(DriverEvent::Error{noProtocolText});
}

void SWP08Parser::scheduleFinalize()
{
    if (connectedEmitted_ || !tallyReceived_)
        return;
    finalizeTimer_.start();
}

void SWP08Parser::finalize()
{
    if (connectedEmitted_)
        return;
    connectedEmitted_ = true;
    emit_(DriverEvent::Connected{state()});
    // Said after the state, so that it stays in view rather than being cleared by it.
    if (sourceCount_ > SWP08Message::portLimit || destinationCount_ > SWP08Message::portLimit)
        emit_(DriverEvent::CommandRefused{sizeLimitText(sourceCount_, destinationCount_)});
}

RouterState SWP08Parser::state() const
{
    RouterState state;
    state.deviceName = deviceName_;
    state.model = QStringLiteral("SW-P-08 ") + matrixSize(sourceCount_, destinationCount_);
    state.vendor = RouterVendor::rossUltrix;
    for (int i = 0; i < sourceCount_; ++i)
        state.sources << Port{i, PortKind::source, QStringLiteral("In ") + QString::number(i + 1), std::nullopt};
    for (int i = 0; i < destinationCount_; ++i)
        state.destinations << Port{i, PortKind::destination, QStringLiteral("Out ") + QString::number(i + 1), std::nullopt};
    state.levels << RouterLevel{0, QStringLiteral("Video"), LevelKind::video};
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    return state;
}
