#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"

#include <memory>

class ClockTimer;

// A simulated capture card with the real driver's keys, so the capture panel can be tried
// without a card: it takes any key it already holds, drops the signal lock for a moment when the
// input changes, and publishes its whole map again every 20 s.
class CaptureDemoDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr qint64 republishMs = 20000;
    static constexpr qint64 relockMs = 700;

    explicit CaptureDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~CaptureDemoDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void publish();

    RouterConnection connectionInfo_;
    QMap<QString, QString> config_;
    std::unique_ptr<ClockTimer> republish_;
    bool finished_ = false;
};
