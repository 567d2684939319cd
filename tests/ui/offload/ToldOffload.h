#pragma once

#include "core/RouterDriver.h"

#include <QMap>

// An offload device whose engine says what the test tells it.
class ToldOffload final : public RouterDriver {
    Q_OBJECT

public:
    void say(const QMap<QString, QString> &changes)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }
    QCoro::Task<> connect() override
    {
        Q_EMIT event(DriverEvent::Connected{RouterState{}});
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override { co_return {}; }
};
