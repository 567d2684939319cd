#pragma once

#include "core/ClockTimer.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyDiscoverySocket.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

// One discovery enquiry to one host, asked and awaited on the main thread: answers are read when
// their socket has one, and the wait ends on the program's clock, so nothing blocks and a test's
// fake time decides when a silent host has had its chance. Only an answer from the host's own
// address counts, on the socket that asked or on the discovery port while no other program holds
// it.
class SonyEnquiry final : public QObject {
    Q_OBJECT
public:
    SonyEnquiry(quint32 address, qint64 timeoutMs, QObject *parent = nullptr);
    ~SonyEnquiry() override;

    // Sends the enquiry and waits for the answer, or for the time to run out.
    QCoro::Task<SonyControllerDiscovery::Identified> ask();

Q_SIGNALS:
    void settled();

private:
    void start();
    void watch(int fd);
    void read(int fd);
    void settle(std::optional<SonyControllerDiscovery::Identity> identity);

    quint32 address_;
    qint64 timeoutMs_;
    SonyDiscoverySocket asking_;
    SonyDiscoverySocket answers_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    ClockTimer deadline_;
    SonyControllerDiscovery::Identified result_;
    bool settled_ = false;
};
