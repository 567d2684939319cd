#pragma once

#include "core/RouterConnection.h"
#include "drivers/camera/panel/CameraPanelDriver.h"

#include <optional>

// A simulated Panasonic AW-RP: it starts with camera 1 selected, takes any camera number (0
// clears the selection) and gives each camera a documentation address, camera n at
// 192.0.2.(n + 20).
class PanasonicControllerDemoDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    explicit PanasonicControllerDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The simulated address of a camera; empty where n + 20 leaves 64 bits.
    static QString addressOf(qint64 camera);

private:
    void publish();

    RouterConnection connectionInfo_;
    std::optional<qint64> selected_;
    bool closed_ = false;
};
