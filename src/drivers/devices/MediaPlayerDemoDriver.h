#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"

// A simulated Media Player with the capture driver's keys: it takes any key it already holds
// and publishes its map again; no timers.
class MediaPlayerDemoDriver final : public PortlessDriver {
    Q_OBJECT
public:
    explicit MediaPlayerDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    static const QStringList &standards();

private:
    void publish();

    RouterConnection connectionInfo_;
    QMap<QString, QString> config_;
    bool finished_ = false;
};
