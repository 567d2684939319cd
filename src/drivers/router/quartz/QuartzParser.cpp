#include "drivers/router/quartz/QuartzParser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "drivers/router/quartz/QuartzMessage.h"

QuartzParser::QuartzParser(const RouterConnection &connection, Emit emit)
    : emit_(std::move(emit))
    , lastInboundMs_(Clock::monotonicMs())
    , matrix_(connection,
              {QStringLiteral("Quartz"), RouterVendor::evertzQuartz, noProtocolText, settleMs, silenceCheckMs,
               QuartzMessage::portLimit, answerTimeoutMs},
              emit_)
{ }

void QuartzParser::beginInterrogation()
{
    QByteArray burst;
    for (int destination = 0; destination < matrix_.destinationCount(); ++destination)
        burst += QuartzMessage::wireLine(QuartzMessage::interrogateLine(destination));
    if (send)
        send(burst);
    matrix_.beginSilenceCheck();
}

void QuartzParser::interrogate(int destination)
{
    if (send)
        send(QuartzMessage::wireLine(QuartzMessage::interrogateLine(destination)));
}

void QuartzParser::recheck(int destination)
{
    matrix_.expectAnswer(destination);
    interrogate(destination);
}

QString QuartzParser::lineForConnect(int source, int destination)
{
    dropExpired();
    if (pendingConnects_.size() >= pendingLimit)
        pendingConnects_.removeFirst();
    pendingConnects_.append({destination, Clock::monotonicMs()});
    return QuartzMessage::setLine(source, destination);
}

void QuartzParser::abortPendingConnect(int destination)
{
    for (qsizetype at = pendingConnects_.size() - 1; at >= 0; --at) {
        if (pendingConnects_.at(at).destination == destination) {
            pendingConnects_.removeAt(at);
            return;
        }
    }
}

void QuartzParser::ingest(QByteArrayView bytes)
{
    lastInboundMs_ = Clock::monotonicMs();
    for (const QString &line : reader_.ingest(bytes))
        handle(line);
}

QList<int> QuartzParser::pendingConnects() const
{
    QList<int> destinations;
    for (const PendingSet &set : pendingConnects_)
        destinations.append(set.destination);
    return destinations;
}

void QuartzParser::dropExpired()
{
    const qint64 now = Clock::monotonicMs();
    while (!pendingConnects_.isEmpty() && now - pendingConnects_.first().sentMs > answerTimeoutMs)
        pendingConnects_.removeFirst();
}

void QuartzParser::handle(const QString &line)
{
    dropExpired();
    std::visit(
        Overloaded{
            [this](const QuartzMessage::Refusal &) { refused(); },
            [this](const QuartzMessage::Crosspoint &read) { crosspoint(read.destination, read.source); },
            [](const QuartzMessage::Ignored &) {},
        },
        QuartzMessage::read(line));
}

void QuartzParser::refused()
{
    // The router answers set commands in order, so the refusal is the oldest one's.
    if (pendingConnects_.isEmpty()) {
        emit_(DriverEvent::CommandRefused{refusedText});
        return;
    }
    const int destination = pendingConnects_.takeFirst().destination;
    emit_(DriverEvent::CommandRefused{refusedText, destination});
    recheck(destination);
}

void QuartzParser::crosspoint(int destination, int source)
{
    // An answer within the matrix settles the oldest set command when it is for that destination.
    if (matrix_.crosspoint(0, destination, source) && !pendingConnects_.isEmpty() &&
        pendingConnects_.first().destination == destination)
        pendingConnects_.removeFirst();
}
