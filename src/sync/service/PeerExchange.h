#pragma once

#include "core/CancelToken.h"
#include "core/ConnectionEndpoint.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class QHostAddress;
class QTcpSocket;
class TurnReader;

// One request to another copy: one connection, the request, and the reply read to the end of
// the stream, under a time-out. The completion runs exactly once, with no bytes for every kind
// of failure; nothing is reported to the operator from here.
class PeerExchange : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<QByteArray>)>;
    using AnsweredFrom = std::function<void(std::optional<QString>)>;

    // The most of a reply that is read; a reply past it is handed on cut short, and fails to decode.
    // A FETCH is answered with the whole configuration archive, so its exchange may hold this much.
    static constexpr qsizetype replyLimit = 4'000'000;
    // A reply holds at most this many times its size while its archive is read: some 150 bytes
    // for each label under a key of its own, so a reply of one-letter labels each under a new
    // port number holds 15.4 times its size (62 MB at the bound), one-digit values 9.4 times.
    static constexpr qint64 replyHeldPerByte = 16;
    // A WHO answer is at most 64 booleans and an OFFER a computer's name, a version and five counts:
    // a few hundred bytes, within this whatever white space they carry. These are asked of every copy
    // on the network, so each exchange holds no more than this.
    static constexpr qsizetype shortReplyLimit = 16'384;
    // The most of a reply read in one turn of the event loop.
    static constexpr qint64 bytesPerTurn = 65'536;

    // A service is resolved by name, over IPv4 only when `ipv4` is set (else IPv4, then IPv6). At
    // most `limit` bytes of the reply are read.
    static void send(QByteArray payload, ConnectionEndpoint to, qint64 timeoutMs, bool ipv4, qsizetype limit,
                     AnsweredFrom answeredFrom, Completion completion);

private:
    PeerExchange(QByteArray payload, ConnectionEndpoint to, bool ipv4, qsizetype limit,
                 AnsweredFrom answeredFrom, Completion completion);
    ~PeerExchange() override;

    QCoro::Task<> run(qint64 timeoutMs);
    QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> target(qint64 timeoutMs);
    void ready(std::unique_ptr<QTcpSocket> socket);
    void take(const QByteArray &bytes);
    void ended();
    void finish(std::optional<QByteArray> reply);

    QByteArray payload_;
    ConnectionEndpoint to_;
    bool ipv4_ = false;
    qsizetype limit_ = replyLimit;
    AnsweredFrom answeredFrom_;
    Completion completion_;
    ClockTimer *timeout_ = nullptr;
    CancelToken cancel_;
    std::unique_ptr<QTcpSocket> socket_;
    QPointer<TurnReader> reader_;
    QByteArray buffer_;
    bool finished_ = false;
};
