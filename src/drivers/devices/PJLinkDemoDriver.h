#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"

#include <memory>

class ClockTimer;

// A simulated class 2 projector: fixed answers, the same setting writes as a real one, and
// warm-up and cool-down played out as 3 s transitions, so the panel can be tried without one.
class PJLinkDemoDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr qint64 transitionMs = 3000;

    explicit PJLinkDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~PJLinkDemoDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void startTransition(bool on);
    void publish(const QMap<QString, QString> &values);

    RouterConnection connectionInfo_;
    std::unique_ptr<ClockTimer> transition_;
    bool target_ = false;
    bool finished_ = false;
};
