#pragma once

#include "core/ClockTimer.h"
#include "core/TurnReader.h"
#include "core/Wakeup.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyDiscoverySocket.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

// One discovery enquiry to one host, asked and awaited on the thread that made it: answers are
// read when their socket has one, and the wait ends on the program's clock, so nothing blocks and
// a test's fake time decides when a silent host has had its chance. Only an answer from the host's
// own address counts, on the socket that asked or on the discovery port while no other program
// holds it. The ports are the fixed discovery port but where a check moves them off it.
class SonyEnquiry final : public QObject {
    Q_OBJECT
public:
    // Datagrams read a turn of the event loop from each socket; the rest wait for the next turns,
    // so a flood to the discovery port, which any host can send, takes turns with everything else
    // on the thread.
    static constexpr int datagramsPerTurn = 16;

    // Asks the host at `port`; answers are heard on `discoveryPort` as well.
    SonyEnquiry(quint32 address, qint64 timeoutMs, quint16 port, quint16 discoveryPort,
                QObject *parent = nullptr);
    ~SonyEnquiry() override;

    // Sends the enquiry and waits for the answer, or for the time to run out.
    QCoro::Task<SonyControllerDiscovery::Identified> ask();
    // Sends the enquiry; `settled` follows, once.
    void start();
    const SonyControllerDiscovery::Identified &result() const { return result_; }
    // The answer's datagram as it came; empty without an answer.
    const QByteArray &reply() const { return reply_; }

Q_SIGNALS:
    void settled();

private:
    void watch(int fd);
    void read(const TurnReader::RawDatagram &datagram);
    void settle(std::optional<SonyControllerDiscovery::Identity> identity);

    // Wakes ask() once settled. First, so that it outlives what wakes it.
    Wakeup settledWake_;
    quint32 address_;
    qint64 timeoutMs_;
    quint16 port_;
    quint16 discoveryPort_;
    SonyDiscoverySocket asking_;
    SonyDiscoverySocket answers_;
    std::vector<std::unique_ptr<TurnReader>> readers_;
    ClockTimer deadline_;
    SonyControllerDiscovery::Identified result_;
    QByteArray reply_;
    bool settled_ = false;
};
