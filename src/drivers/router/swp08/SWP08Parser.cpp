#include "drivers/router/swp08/SWP08Parser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "drivers/router/swp08/SWP08Message.h"

#include <algorithm>

SWP08Parser::SWP08Parser(const RouterConnection &connection, Emit emit)
    : emit_(std::move(emit))
    , lastInboundMs_(Clock::monotonicMs())
    , matrix_(connection,
              {.modelPrefix = QStringLiteral("SW-P-08"),
               .vendor = RouterVendor::rossUltrix,
               .noProtocolText = noProtocolText,
               .settleMs = settleMs,
               .silenceCheckMs = silenceCheckMs,
               .levelLimit = SWP08Message::levelLimit},
              emit_)
{
    matrix_.afterConnected = [this] {
        const int sources = matrix_.sourceCount();
        const int destinations = matrix_.destinationCount();
        if (sources > SWP08Message::portLimit || destinations > SWP08Message::portLimit)
            emit_(DriverEvent::CommandRefused{sizeLimitText(sources, destinations)});
    };
}

QString SWP08Parser::sizeLimitText(int sources, int destinations)
{
    return QStringLiteral("This router is set to ") + InterrogatedMatrix::matrixSize(sources, destinations) +
        QStringLiteral(", but SW-P-08 reaches only %1 ports — only the first %1 are read and routed.")
            .arg(SWP08Message::portLimit);
}

void SWP08Parser::beginInterrogation()
{
    using SWP08Message::portLimit;
    // Ports past the limit would wrap onto smaller ones, so they are never asked for.
    QByteArray burst;
    for (int destination = 0; destination < std::min(matrix_.destinationCount(), portLimit); ++destination) {
        push(Interrogate{});
        burst += SWP08Message::frame(*SWP08Message::interrogatePayload(destination));
    }
    if (send)
        send(burst);
    matrix_.beginSilenceCheck();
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
    matrix_.expectAnswer(destination);
    reinterrogate(destination);
}

void SWP08Parser::queueConnect(int destination)
{
    push(Connect{destination});
}

void SWP08Parser::abortPendingConnect(int destination)
{
    const auto newest =
        std::find(pendingCommands_.rbegin(), pendingCommands_.rend(), PendingCommand{Connect{destination}});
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
                       [this](const SWP08Reader::CrosspointReport &report) {
                           matrix_.crosspoint(report.level, report.destination, report.source);
                       },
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
        emit_(DriverEvent::CommandRefused{routeRefusedText, connect->destination});
        recheck(connect->destination);
    }
}
