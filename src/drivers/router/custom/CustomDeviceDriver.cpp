#include "drivers/router/custom/CustomDeviceDriver.h"

#include "core/ConnectionFailure.h"
#include "core/Sleep.h"
#include "core/TcpConnect.h"

#include <algorithm>

namespace {

const QString notAddressed = QStringLiteral("No address for this device. Edit it and set a host.");

// Trims spaces and tabs only: a line break in a host is not white space to forgive.
QString trimmedHost(const QString &host)
{
    qsizetype begin = 0;
    qsizetype end = host.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(host.at(begin)))
        ++begin;
    while (end > begin && blank(host.at(end - 1)))
        --end;
    return host.mid(begin, end - begin);
}

// Standard Base64 only: anything outside its alphabet, white space included, is no command.
std::optional<QByteArray> decodeCommand(const QString &value)
{
    const bool ascii = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(
        value.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

CustomDeviceDriver::CustomDeviceDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connection_(connection)
    , transport_(CustomTransports::fromRaw(connection.customTransportRaw.value_or(QString()))
                     .value_or(CustomTransport::tcp))
    , log_(new CustomDeviceLog(this))
{
    log_->publish = [this](const QMap<QString, QString> &map) {
        yield(DriverEvent::ConfigurationChanged{map});
    };
}

CustomDeviceDriver::~CustomDeviceDriver()
{
    drop();
}

QCoro::Task<> CustomDeviceDriver::connect()
{
    drop();
    host_ = trimmedHost(connection_.host);
    if (host_.isEmpty()) {
        yield(DriverEvent::Error{notAddressed});
        co_return;
    }
    yield(DriverEvent::Status{QStringLiteral("Connecting to ") % host_ % QLatin1Char(':') %
                              QString::number(connection_.port) % QStringLiteral("…")});
    port_ = quint16(std::clamp(connection_.port, 0, 65535));
    dial_ = CancelToken();
    if (transport_ == CustomTransport::udp)
        openUdp();
    else
        dialTcp(QPointer<CustomDeviceDriver>(this), dial_);
}

QCoro::Task<> CustomDeviceDriver::dialTcp(QPointer<CustomDeviceDriver> self, CancelToken token)
{
    const QString host = self->host_;
    const quint16 port = self->port_;
    while (true) {
        auto opened = co_await TcpConnect::open(host, port, token);
        if (!self || token.isCancelled())
            co_return;
        if (opened) {
            self->adoptTcp(std::move(opened->socket));
            co_return;
        }
        const QString sentence = self->sentence(opened.error());
        if (ConnectionFailure::isAnswer(opened.error())) {
            self->log_->append(QStringLiteral("✗ ") % sentence);
            self->yield(DriverEvent::Error{sentence});
            self->yield(DriverEvent::Disconnected{});
            co_return;
        }
        // Silence rather than a refusal: the device may still come up, so keep trying until
        // the controller gives up on it.
        self->yield(DriverEvent::Status{sentence % QStringLiteral(" Still trying…")});
        const bool waited = co_await sleepFor(retryDelayMs, token);
        if (!waited || !self)
            co_return;
    }
}

void CustomDeviceDriver::adoptTcp(std::unique_ptr<QTcpSocket> socket)
{
    tcp_ = std::move(socket);
    reader_ = TurnReader::bytes(*tcp_, receiveChunk, [this](const QByteArray &chunk) {
        log_->append(QStringLiteral("← ") % CustomDeviceLog::describe(chunk));
    });
    QObject::connect(tcp_.get(), &QAbstractSocket::errorOccurred, this, [this] { socketFailed(*tcp_); });
    becomeReady();
}

void CustomDeviceDriver::openUdp()
{
    udp_ = std::make_unique<QUdpSocket>();
    QObject::connect(udp_.get(), &QUdpSocket::connected, this, &CustomDeviceDriver::becomeReady);
    // Once open, a UDP socket's own errors (an ICMP answer to a datagram) only concern the
    // write that met them, which logs it.
    QObject::connect(udp_.get(), &QAbstractSocket::errorOccurred, this, [this] {
        if (!ready_)
            socketFailed(*udp_);
    });
    udp_->connectToHost(host_, port_);
}

void CustomDeviceDriver::becomeReady()
{
    ready_ = true;
    log_->append(
        transport_ == CustomTransport::tcp
            ? QStringLiteral("Connected.")
            : QStringLiteral("Socket open. UDP is fire-and-forget: nothing confirms the device is there."));
    yield(DriverEvent::Connected{state()});
}

void CustomDeviceDriver::socketFailed(const QAbstractSocket &socket)
{
    if (&socket == tcp_.get() && tcp_->bytesToWrite() > 0)
        logSendFailure(socket);
    if (socket.error() == QAbstractSocket::RemoteHostClosedError && &socket == tcp_.get()) {
        // What the device sent last is still logged.
        if (reader_)
            reader_->takeNow();
        drop();
        yield(DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
        yield(DriverEvent::Disconnected{});
        return;
    }
    const bool wasReady = ready_;
    const QString text = sentence(NetworkError::ofSocket(socket));
    drop();
    yield(DriverEvent::Error{text});
    // A session that was up is torn down by the failure; one that never opened just failed.
    if (wasReady)
        yield(DriverEvent::Disconnected{});
}

void CustomDeviceDriver::logSendFailure(const QAbstractSocket &socket)
{
    log_->append(QStringLiteral("✗ Couldn't send the command — ") % sentence(NetworkError::ofSocket(socket)));
}

void CustomDeviceDriver::drop()
{
    dial_.cancel();
    ready_ = false;
    // Called from the sockets' own signals too, so they are deleted once those return.
    if (tcp_) {
        QObject::disconnect(tcp_.get(), nullptr, this, nullptr);
        tcp_->abort();
        tcp_.release()->deleteLater();
    }
    if (udp_) {
        QObject::disconnect(udp_.get(), nullptr, this, nullptr);
        udp_->abort();
        udp_.release()->deleteLater();
    }
}

QCoro::Task<> CustomDeviceDriver::disconnect()
{
    drop();
    co_return;
}

DriverResult CustomDeviceDriver::setConfiguration(QMap<QString, QString> settings)
{
    QAbstractSocket *socket = tcp_ ? static_cast<QAbstractSocket *>(tcp_.get()) : udp_.get();
    if (!ready_ || !socket)
        co_return std::unexpected(DriverError::notConnected());
    const auto value = settings.constFind(sendKey);
    if (value == settings.cend())
        co_return {};
    const std::optional<QByteArray> bytes = decodeCommand(*value);
    if (!bytes)
        co_return std::unexpected(
            DriverError::protocolError(QStringLiteral("That command couldn't be encoded.")));
    log_->append(QStringLiteral("→ ") % CustomDeviceLog::describe(*bytes));
    // A datagram fails here; TCP only buffers the bytes, and a failure to carry them shows
    // when the socket fails with them still unsent.
    if (socket->write(*bytes) != bytes->size())
        logSendFailure(*socket);
    co_return {};
}

DriverResult CustomDeviceDriver::take(int, int, int)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Routing")));
}

DriverResult CustomDeviceDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult CustomDeviceDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

RouterState CustomDeviceDriver::state() const
{
    RouterState state;
    state.deviceName = connection_.name;
    state.model = transport_ == CustomTransport::tcp ? QStringLiteral("Custom TCP device")
                                                     : QStringLiteral("Custom UDP device");
    state.vendor = RouterVendor::custom;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    return state;
}

QString CustomDeviceDriver::sentence(const NetworkError &error) const
{
    const auto where =
        ConnectionFailure::describe(ConnectionEndpoint{ConnectionEndpoint::HostPort{host_, port_}});
    return ConnectionFailure::sentence(error, where.host, where.port);
}

#include "moc_CustomDeviceDriver.cpp"
