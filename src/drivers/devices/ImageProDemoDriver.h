#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/ImageProConfig.h"
#include "drivers/devices/PortlessDriver.h"

// A simulated ImagePRO-4K: seeded from canned replies through the same vocabulary as the real
// driver, so the panel shows a plausible processor; commands change its own map as the real
// processor's read-backs would. No network traffic, no waiting.
class ImageProDemoDriver final : public PortlessDriver {
    Q_OBJECT
public:
    explicit ImageProDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    static ImageProConfig::Map seedConfiguration();

private:
    std::expected<ImageProConfig::Map, DriverError> apply(const ImageProConfig::Command &command);

    RouterConnection connectionInfo_;
    ImageProConfig::Map config_;
    bool connected_ = false;
    bool finished_ = false;
};
