#include "sync/service/PeerExchange.h"

#include "core/ClockTimer.h"
#include "core/HostAddressText.h"
#include "core/RunDetached.h"
#include "core/TcpConnect.h"
#include "core/TurnReader.h"
#include "registry/Bonjour.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>

void PeerExchange::send(QByteArray payload, ConnectionEndpoint to, qint64 timeoutMs, bool ipv4,
                        qsizetype limit, AnsweredFrom answeredFrom, Completion completion)
{
    auto *exchange = new PeerExchange(std::move(payload), std::move(to), ipv4, limit, std::move(answeredFrom),
                                      std::move(completion));
    exchange->timeout_->start(timeoutMs);
    runDetached(exchange->run(timeoutMs));
}

PeerExchange::PeerExchange(QByteArray payload, ConnectionEndpoint to, bool ipv4, qsizetype limit,
                           AnsweredFrom answeredFrom, Completion completion)
    : payload_(std::move(payload))
    , to_(std::move(to))
    , ipv4_(ipv4)
    , limit_(std::min(limit, replyLimit))
    , answeredFrom_(std::move(answeredFrom))
    , completion_(std::move(completion))
    , timeout_(new ClockTimer(0, ClockTimer::Kind::singleShot, this))
{
    connect(timeout_, &ClockTimer::timeout, this, [this] { finish(std::nullopt); });
}

PeerExchange::~PeerExchange() = default;

QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> PeerExchange::target(qint64 timeoutMs)
{
    if (const auto *address = std::get_if<ConnectionEndpoint::HostPort>(&to_.value))
        co_return *address;
    const auto *service = std::get_if<ConnectionEndpoint::Service>(&to_.value);
    if (!service)
        co_return std::nullopt;
    const ConnectionEndpoint::Service named = *service;
    const bool v4Only = ipv4_;
    QPointer<PeerExchange> self(this);
    const std::chrono::milliseconds limit(timeoutMs);
    std::optional<ConnectionEndpoint::HostPort> found =
        co_await Bonjour::shared().resolve(named, IpVersion::v4, limit);
    if (!found && !v4Only && self && !self->finished_)
        found = co_await Bonjour::shared().resolve(named, IpVersion::v6, limit);
    co_return found;
}

QCoro::Task<> PeerExchange::run(qint64 timeoutMs)
{
    QPointer<PeerExchange> self(this);
    const CancelToken cancel = cancel_;
    const std::optional<ConnectionEndpoint::HostPort> address = co_await target(timeoutMs);
    if (!self || finished_)
        co_return;
    if (!address) {
        finish(std::nullopt);
        co_return;
    }
    TcpConnect::Result opened = co_await TcpConnect::open(address->host, quint16(address->port), cancel);
    if (!self || finished_)
        co_return;
    if (!opened) {
        finish(std::nullopt);
        co_return;
    }
    ready(std::move(opened->socket));
}

void PeerExchange::ready(std::unique_ptr<QTcpSocket> socket)
{
    socket_ = std::move(socket);
    reader_ = TurnReader::bytes(*socket_, std::min<qint64>(limit_ + 1, bytesPerTurn),
                                [this](const QByteArray &bytes) { take(bytes); });
    connect(socket_.get(), &QTcpSocket::disconnected, this, &PeerExchange::ended);
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, &PeerExchange::ended);
    if (answeredFrom_)
        answeredFrom_(hostAddressText(socket_->peerAddress()));
    if (finished_)
        return;
    socket_->write(payload_);
}

void PeerExchange::take(const QByteArray &bytes)
{
    if (finished_)
        return;
    buffer_ += bytes.first(std::min(bytes.size(), limit_ + 1 - buffer_.size()));
    // A reply past the limit is handed on cut short; it then fails to decode.
    if (buffer_.size() > limit_)
        finish(buffer_);
}

void PeerExchange::ended()
{
    if (reader_ && !finished_)
        reader_->takeNow();
    if (!finished_)
        finish(buffer_.isEmpty() ? std::nullopt : std::optional(buffer_));
}

void PeerExchange::finish(std::optional<QByteArray> reply)
{
    if (finished_)
        return;
    finished_ = true;
    timeout_->stop();
    cancel_.cancel();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
    const Completion completion = std::move(completion_);
    deleteLater();
    completion(std::move(reply));
}

#include "moc_PeerExchange.cpp"
