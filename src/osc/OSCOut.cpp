/*
 * Builds the outgoing messages from router state and plain values, without sending anything or
 * keeping state. The device messages get their address from one helper, while errors go to a fixed
 * address that names no device. Port numbers are worked out in 64 bits and narrowed only when they
 * become arguments.
 */
#include "osc/OSCOut.h"

#include "core/RouterState.h"

#include <limits>

namespace {

OSCMessage about(const QString &token, const char *word, std::vector<OSCArgument> arguments)
{
    return OSCMessage{QStringLiteral("/vantrel/") + token + u'/' + QLatin1StringView(word),
                      std::move(arguments)};
}

} // namespace

qint32 OSCOut::clamped(qint64 value)
{
    // A value past either end becomes the nearest limit instead of wrapping: 2147483648 goes out
    // as 2147483647.
    return qint32(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 OSCOut::portNumber(int index, const QList<Port> &ports)
{
    const Port *port = RouterState::findPort(index, ports);
    // Widened before the addition, since index 2147483647 + 1 would overflow an int.
    return port ? port->number() : qint64{index} + 1;
}

OSCMessage OSCOut::routed(const RouterState &state, const QString &token, int level, int destination,
                          std::optional<int> source, const QString &origin)
{
    const Port *output = RouterState::findPort(destination, state.destinations);
    const QString destinationLabel =
        output ? output->label : QStringLiteral("Destination ") + QString::number(qint64{destination} + 1);
    QString sourceLabel;
    // With no source, the message carries -1 and an empty label. A source index that matches no
    // port still gets a number, with a dash as its label: index 4 gives 5 and "—".
    qint64 sourceNumber = -1;
    if (source) {
        const Port *input = RouterState::findPort(*source, state.sources);
        sourceLabel = input ? input->label : QStringLiteral("—");
        sourceNumber = portNumber(*source, state.sources);
    }
    // Levels go out counted from one, so level 0 is sent as 1.
    return about(token, "routed",
                 {OSCArgument::int32(clamped(portNumber(destination, state.destinations))),
                  OSCArgument::int32(clamped(sourceNumber)), OSCArgument::int32(clamped(qint64{level} + 1)),
                  OSCArgument::string(destinationLabel), OSCArgument::string(sourceLabel),
                  OSCArgument::string(origin)});
}

OSCMessage OSCOut::locked(const RouterState &state, const QString &token, int destination, bool locked,
                          const QString &owner)
{
    return about(token, "locked",
                 {OSCArgument::int32(clamped(portNumber(destination, state.destinations))),
                  OSCArgument::int32(locked ? 1 : 0), OSCArgument::string(owner)});
}

OSCMessage OSCOut::connected(const QString &token, bool connected)
{
    return about(token, "connected", {OSCArgument::int32(connected ? 1 : 0)});
}

OSCMessage OSCOut::transport(const QString &token, const QString &status)
{
    return about(token, "transport", {OSCArgument::string(status)});
}

OSCMessage OSCOut::recording(const QString &token, bool recording)
{
    return about(token, "recording", {OSCArgument::int32(recording ? 1 : 0)});
}

OSCMessage OSCOut::error(const QString &address, const QString &reason)
{
    return OSCMessage{QStringLiteral("/vantrel/error"),
                      {OSCArgument::string(address), OSCArgument::string(reason)}};
}
