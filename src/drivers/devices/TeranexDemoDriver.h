#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"
#include "drivers/devices/TeranexConfig.h"

#include <QMap>

struct RouterState;

// A simulated Teranex converter: the real driver's settings and 16 × 16 audio router, from a
// fixed starting state, answering at once; numeric controls are held to their ranges.
class TeranexDemoDriver final : public PortlessDriver {
    Q_OBJECT
public:
    explicit TeranexDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The value stored for a write: held to its control's range and cut to a whole number.
    static QString clamp(const QString &block, const QString &key, const QString &value);

private:
    RouterState state() const;
    void report(const RouterDriverEvent &event);

    RouterConnection connectionInfo_;
    TeranexConfig config_;
    QMap<int, int> routing_;
    bool connected_ = false;
    bool finished_ = false;
};
