#pragma once

#include "core/RouterConnection.h"
#include "drivers/camera/panel/CameraPanelDriver.h"

// A simulated Sony RM-IP500. Like the real panel it cannot be told to select a camera, and with
// no relay its selection cannot be read.
class SonyControllerDemoDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    explicit SonyControllerDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // What every Sony panel answers a write: a selection is refused whatever its value, any
    // other map is taken and changes nothing.
    static std::expected<void, DriverError> refuseSelection(const QMap<QString, QString> &settings);

private:
    RouterConnection connectionInfo_;
    bool closed_ = false;
};
