#pragma once

#include "core/ClockTimer.h"
#include "core/Wakeup.h"
#include "drivers/camera/CameraTransport.h"

#include <QPointer>

#include <optional>

class DeviceConnection;

// Raw VISCA bytes over a TCP stream (heads reached on a TCP port such as 5678). Opening waits
// for the connection: a definite refusal fails at once, silence fails after 12 seconds.
class TCPCameraTransport final : public CameraTransport {
    Q_OBJECT
public:
    static constexpr qint64 openTimeoutMs = 12000;
    // The most bytes handed on at once.
    static constexpr qsizetype readChunk = 4096;

    TCPCameraTransport(QString host, int port, QObject *parent = nullptr);
    ~TCPCameraTransport() override;

    QString describeEndpoint() const override;
    QCoro::Task<OpenResult> open() override;
    void close() override;
    std::expected<void, DriverError> send(const QByteArray &message) override;
    bool isStream() const override { return true; }

private:
    void stateChanged(quint64 attempt);
    void settle(quint64 attempt, OpenResult result);
    void deliver(const QByteArray &bytes);
    void streamEnded(quint64 attempt);
    void dropConnection();

    // The pending open has its outcome. First, so that it outlives what wakes it.
    Wakeup settled_;
    QString host_;
    int port_ = 0;
    QPointer<DeviceConnection> connection_;
    ClockTimer watchdog_;
    quint64 attempt_ = 0;
    // The outcome of the current attempt once known; the open in flight reads it.
    std::optional<OpenResult> outcome_;
    bool ended_ = false;
};
