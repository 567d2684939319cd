/*
 * Controls a router over HTTP, one parameter per request, in coroutines that resume when an answer
 * arrives. connect reads the matrix size, the labels and the routing in turn, reports the whole
 * state and starts a loop that reads the routing again at intervals. A take writes a parameter and
 * reads it back, and both it and the loop update the same routing map, with a counter to keep an
 * older read from overwriting a newer take. Because the driver may be destroyed or disconnected
 * during any wait, resumed code checks a weak pointer before it touches members.
 */
#include "drivers/router/kumo/KumoDriver.h"

#include "core/HttpBounds.h"
#include "core/Sleep.h"
#include "drivers/router/kumo/KumoProtocol.h"

namespace {

const QChar times(0x00D7);

QString text(int number)
{
    return QString::number(qint64{number});
}

} // namespace

KumoDriver::KumoDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
{ }

KumoDriver::~KumoDriver()
{
    torn_ = true;
    connected_ = false;
    stopPolling();
    // Wakes every request still waiting, so that no suspended task outlives the driver; each
    // sees the driver torn down and stops.
    http_.cancelAll();
}

QCoro::Task<> KumoDriver::connect()
{
    const QPointer<KumoDriver> self(this);
    const QString host = connection_.host;
    if (host.isEmpty()) {
        yield(DriverEvent::Error{QStringLiteral("No address for this device. Edit it and set a host.")});
        co_return;
    }
    yield(DriverEvent::Status{QStringLiteral("Contacting KUMO at ") % host % QStringLiteral("…")});

    // Liveness is tested before the result in each of these steps, so a driver that was closed
    // during the wait reports no error for it.
    const auto sources = co_await intParam(KumoProtocol::sourceCountParam());
    if (!live(self))
        co_return;
    if (!sources) {
        yield(DriverEvent::Error{QStringLiteral("KUMO didn't answer: ") % sources.error().text()});
        co_return;
    }
    const auto destinations = co_await intParam(KumoProtocol::destinationCountParam());
    if (!live(self))
        co_return;
    if (!destinations) {
        yield(DriverEvent::Error{QStringLiteral("KUMO didn't answer: ") % destinations.error().text()});
        co_return;
    }
    if (*sources < 1 || *destinations < 1) {
        yield(DriverEvent::Error{QStringLiteral("KUMO reported a zero-sized matrix.")});
        co_return;
    }
    // The limit is tested while the numbers are still 64 bits wide: narrowed to int first, a huge
    // value could wrap into a plausible one. It also bounds the number of label and routing
    // requests that follow.
    if (*sources > KumoProtocol::portLimit || *destinations > KumoProtocol::portLimit) {
        yield(DriverEvent::Error{QStringLiteral("The device at ") % host % QStringLiteral(" reported a ") %
                                 QString::number(*sources) % times % QString::number(*destinations) %
                                 QStringLiteral(" matrix, which no KUMO is. Check the address.")});
        co_return;
    }
    sourceCount_ = int(*sources);
    destinationCount_ = int(*destinations);
    yield(DriverEvent::Status{QStringLiteral("Reading routing and labels…")});

    RouterState state;
    state.sources = co_await readPorts(PortKind::source, sourceCount_);
    if (!live(self))
        co_return;
    state.destinations = co_await readPorts(PortKind::destination, destinationCount_);
    if (!live(self))
        co_return;
    co_await readRouting();
    if (!live(self))
        co_return;

    state.deviceName = connection_.name;
    state.model = QStringLiteral("KUMO ") % text(sourceCount_) % times % text(destinationCount_);
    state.vendor = RouterVendor::ajaKumo;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    for (auto it = routing_.cbegin(); it != routing_.cend(); ++it)
        state.routing.set(0, it.key(), it.value());
    // Set ahead of the event, so that a listener that answers Connected with a take is not turned
    // away as not connected.
    connected_ = true;
    yield(DriverEvent::Connected{state});
    startPolling();
}

QCoro::Task<QList<Port>> KumoDriver::readPorts(PortKind kind, int count)
{
    const QPointer<KumoDriver> self(this);
    QList<Port> ports;
    for (int index = 0; index < count; ++index) {
        const auto answer = co_await paramValue(KumoProtocol::labelParam(kind, index));
        // The list may be incomplete here, but connect makes the same check right after the call
        // and discards it.
        if (!live(self))
            co_return ports;
        // A label that cannot be fetched or read gets the default name instead of failing the
        // connection, so the list has one port per index, in order.
        const std::optional<QString> name = answer ? KumoProtocol::label(*answer) : std::nullopt;
        ports.append(Port{index, kind, name.value_or(KumoProtocol::defaultLabel(kind, index)), std::nullopt});
    }
    co_return ports;
}

QCoro::Task<> KumoDriver::readRouting()
{
    const QPointer<KumoDriver> self(this);
    for (int destination = 0; destination < destinationCount_; ++destination) {
        const auto number = co_await intParam(KumoProtocol::statusParam(destination));
        if (!live(self))
            co_return;
        // A destination the router would not tell us about simply has no known source.
        const std::optional<int> source = number ? KumoProtocol::sourceIndex(*number) : std::nullopt;
        if (source)
            routing_.insert(destination, *source);
    }
}

QCoro::Task<> KumoDriver::disconnect()
{
    // Requests under way finish on their own; whatever they bring is dropped.
    torn_ = true;
    // From here take and setLabel are refused before they send anything.
    connected_ = false;
    stopPolling();
    co_return;
}

DriverResult KumoDriver::take(int source, int destination, int /*level: the router has one*/)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    // Raised before the first wait, so that a poll read already under way notices. If that read
    // was asked while the output was on input 5 and this take moves it to 8, the late 5 is
    // discarded.
    ++takeEpoch_;
    const QPointer<KumoDriver> self(this);
    const QString param = KumoProtocol::statusParam(destination);
    // The driver counts sources from 0 and the router from 1, so source 4 is written as 5;
    // sourceIndex turns the number read back into an index again.
    const auto sent = co_await get(KumoProtocol::writePath(param, QString::number(qint64{source} + 1)));
    if (!sent)
        co_return std::unexpected(sent.error());
    if (!live(self))
        co_return {};
    const auto confirmed = co_await intParam(param);
    if (!live(self))
        co_return {};
    // A failed read and a number that names no source end the same way: the stored route stays as
    // it was, and the doubt is reported as an event while the result is success, since the write
    // itself went through.
    const std::optional<int> kept = confirmed ? KumoProtocol::sourceIndex(*confirmed) : std::nullopt;
    if (!kept) {
        yield(DriverEvent::CommandRefused{
            QStringLiteral("The take to Out ") % text(destination + 1) %
            QStringLiteral(" was sent, but KUMO didn't confirm it — the route shown may be out of date.")});
        co_return {};
    }
    routing_.insert(destination, *kept);
    // What the router kept is reported, not what was asked for. If they differ, the display first
    // gets the real route and then the refusal.
    yield(DriverEvent::RouteChanged{0, destination, *kept});
    if (*kept != source)
        yield(DriverEvent::CommandRefused{QStringLiteral("KUMO kept Out ") % text(destination + 1) %
                                          QStringLiteral(" on In ") % text(*kept + 1) % QStringLiteral(".")});
    co_return {};
}

DriverResult KumoDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

// The label is taken by value because the coroutine still needs it after its wait, when a caller's
// string might be gone.
DriverResult KumoDriver::setLabel(QString label, int index, PortKind kind)
{
    if (!connected_)
        co_return std::unexpected(DriverError::notConnected());
    const std::optional<QByteArray> encoded = KumoProtocol::encodeLabel(label);
    if (!encoded)
        co_return std::unexpected(
            DriverError::protocolError(QStringLiteral("That name couldn't be encoded.")));
    const QPointer<KumoDriver> self(this);
    const auto sent = co_await get(
        KumoProtocol::writePath(KumoProtocol::labelParam(kind, index), QString::fromLatin1(*encoded)));
    if (!sent)
        co_return std::unexpected(sent.error());
    // Unlike a take, a rename is not read back: the event carries the text as the caller gave it,
    // once the write has succeeded.
    if (live(self))
        yield(DriverEvent::LabelChanged{kind, index, label});
    co_return {};
}

DriverResult KumoDriver::setConfiguration(QMap<QString, QString>)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Device settings")));
}

QCoro::Task<KumoDriver::Body> KumoDriver::get(QString path)
{
    const QString host = connection_.host;
    const int port = connection_.port;
    const std::optional<QUrl> url = KumoProtocol::url(host, port, path);
    if (!url)
        co_return std::unexpected(DriverError::protocolError(QStringLiteral("Bad URL for ") % path));
    HttpRequest request;
    request.url = *url;
    request.bodyLimit = HttpBounds::kumoAnswer;
    request.timeoutMs = requestTimeoutMs;
    const QPointer<KumoDriver> self(this);
    const HttpAnswer answer = co_await http_.send(std::move(request));
    if (!live(self))
        co_return std::unexpected(DriverError::notConnected());
    using Outcome = HttpAnswer::Outcome;
    // These outcomes mean that something did answer but its reply cannot be used, so they become
    // protocol errors here, before failure judges the rest.
    if (answer.outcome == Outcome::bodyTooLarge || answer.outcome == Outcome::headersTooLarge ||
        answer.outcome == Outcome::unreadable)
        co_return std::unexpected(DriverError::protocolError(answer.description));
    if (const auto failed = KumoProtocol::failure(answer, host, port))
        co_return std::unexpected(*failed);
    co_return Answer{answer.body};
}

QCoro::Task<std::expected<QJsonValue, DriverError>> KumoDriver::paramValue(QString param)
{
    const auto body = co_await get(KumoProtocol::readPath(param));
    if (!body)
        co_return std::unexpected(body.error());
    co_return KumoProtocol::value(body->body);
}

// Errors from the request or from reading the value pass through unchanged; a value that is no
// integer becomes a protocol error naming the parameter.
QCoro::Task<std::expected<qint64, DriverError>> KumoDriver::intParam(QString param)
{
    const auto answer = co_await paramValue(param);
    if (!answer)
        co_return std::unexpected(answer.error());
    if (const std::optional<qint64> number = KumoProtocol::integer(*answer))
        co_return *number;
    co_return std::unexpected(DriverError::protocolError(param % QStringLiteral(" returned no number")));
}

void KumoDriver::startPolling()
{
    stopPolling();
    // A cancelled token would end the new loop at its first check, so each start needs a fresh
    // one. Stopping first ends an earlier loop, so that two never go on polling side by side.
    pollToken_ = CancelToken();
    polling_ = true;
    // The task is not awaited: the loop runs on its own until its token is cancelled, the
    // connection ends or the driver is gone.
    pollLoop(QPointer<KumoDriver>(this), pollToken_);
}

void KumoDriver::stopPolling()
{
    if (polling_)
        pollToken_.cancel();
    polling_ = false;
}

QCoro::Task<> KumoDriver::pollLoop(QPointer<KumoDriver> self, CancelToken token)
{
    // Holds the driver weakly: releasing the driver ends the loop. Passes are counted from the
    // end of the previous one.
    while (!token.isCancelled()) {
        const bool slept = co_await sleepFor(pollIntervalMs, token);
        Q_UNUSED(slept);
        // How the sleep ended does not matter, since every reason to stop is tested here. The weak
        // pointer comes first because the next test reads through it.
        if (!live(self) || !self->connected_ || token.isCancelled())
            co_return;
        co_await self->pollRouting();
    }
}

QCoro::Task<> KumoDriver::pollRouting()
{
    const QPointer<KumoDriver> self(this);
    for (int destination = 0; destination < destinationCount_; ++destination) {
        if (!connected_)
            co_return;
        const int epoch = takeEpoch_;
        const auto number = co_await intParam(KumoProtocol::statusParam(destination));
        if (!live(self) || !connected_)
            co_return;
        if (!number) {
            // Failures are counted in a row across outputs and passes. The first two only skip
            // their output, the third ends the connection, and a successful read in between starts
            // the count at 0 again.
            if (++failedReads_ < 3)
                continue;
            connected_ = false;
            // Cancels the token of the very loop that is awaiting this pass, so the loop ends when
            // control returns to it.
            stopPolling();
            yield(DriverEvent::Disconnected{QStringLiteral("The KUMO stopped answering.")});
            co_return;
        }
        failedReads_ = 0;
        const std::optional<int> source = KumoProtocol::sourceIndex(*number);
        if (!source)
            continue;
        // A take began while this read was under way; its own read-back is newer than ours.
        if (takeEpoch_ != epoch)
            co_return;
        // An output with no stored source gives -1, so the first source learned for it counts as a
        // change.
        if (routing_.value(destination, -1) == *source)
            continue;
        routing_.insert(destination, *source);
        yield(DriverEvent::RouteChanged{0, destination, *source});
    }
}

#include "moc_KumoDriver.cpp"
