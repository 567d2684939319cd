#pragma once

#include "core/RouterConnection.h"
#include "drivers/camera/panel/CameraPanelDriver.h"

#include <optional>

// A simulated Canon RC-IP1000: it starts with camera 1 selected and selects cameras 1 to 200 on
// request, without any network.
class CanonControllerDemoDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    explicit CanonControllerDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void publish();

    RouterConnection connectionInfo_;
    std::optional<qint64> selected_;
    bool closed_ = false;
};
