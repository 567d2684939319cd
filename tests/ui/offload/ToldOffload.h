#pragma once

#include "core/RouterDriver.h"

#include <QMap>
#include <QStringList>

// An offload device whose engine says what the test tells it.
class ToldOffload final : public RouterDriver {
    Q_OBJECT

public:
    void say(const QMap<QString, QString> &changes)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }
    // The session lost as a unit that drops off the network loses it, and the unit answering again.
    void drop()
    {
        Q_EMIT event(DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
    }
    void answer() { Q_EMIT event(DriverEvent::Connected{RouterState{}}); }
    QCoro::Task<> connect() override
    {
        Q_EMIT event(DriverEvent::Connected{RouterState{}});
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> values) override
    {
        if (const auto it = values.constFind(QStringLiteral("xfer.command")); it != values.cend())
            commands << *it;
        co_return {};
    }

    // Every "xfer.command" written to this device, in order.
    QStringList commands;
};
