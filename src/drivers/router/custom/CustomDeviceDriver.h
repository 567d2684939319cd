#pragma once

#include "core/CancelToken.h"
#include "core/CustomTransport.h"
#include "core/NetworkError.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "core/TurnReader.h"
#include "drivers/router/custom/CustomDeviceLog.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>

// Drives a device the operator controls with raw byte commands of their own, over TCP or UDP
// (also a simulated custom device, which names its own address). It writes the bytes handed
// to it as "custom.send" (Base64) unchanged, and publishes a transcript of the traffic and the
// connection's milestones as "custom.log". No routing, ports, labels or locks; no watchdog,
// keep-alive or silence limit: only the operator or the controller ends the session.
class CustomDeviceDriver final : public RouterDriver {
    Q_OBJECT

public:
    static inline const QString sendKey = QStringLiteral("custom.send");
    // How long a TCP attempt that met silence (rather than a refusal) waits before trying again.
    static constexpr int retryDelayMs = 3000;
    // What a TCP session reads a turn of the event loop, and the most its socket holds unread.
    static constexpr qint64 receiveChunk = 8192;

    explicit CustomDeviceDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~CustomDeviceDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    CustomTransport transport() const { return transport_; }
    const CustomDeviceLog &log() const { return *log_; }

private:
    static QCoro::Task<> dialTcp(QPointer<CustomDeviceDriver> self, CancelToken token);
    void openUdp();
    void adoptTcp(std::unique_ptr<QTcpSocket> socket);
    void becomeReady();
    void socketFailed(const QAbstractSocket &socket);
    void logSendFailure(const QAbstractSocket &socket);
    void drop();
    RouterState state() const;
    QString sentence(const NetworkError &error) const;
    void yield(const RouterDriverEvent &event) { Q_EMIT this->event(event); }

    RouterConnection connection_;
    CustomTransport transport_;
    CustomDeviceLog *log_;
    QString host_;
    quint16 port_ = 0;
    CancelToken dial_;
    std::unique_ptr<QTcpSocket> tcp_;
    QPointer<TurnReader> reader_;
    std::unique_ptr<QUdpSocket> udp_;
    bool ready_ = false;
};
