#pragma once

#include "core/RouterDriver.h"

// A driver for checks and benchmarks that feed a controller themselves: it connects to nothing
// and takes every command without a word. A double overrides only what its check reads.
class QuietDriver : public RouterDriver {
public:
    using RouterDriver::RouterDriver;

    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override { co_return {}; }
};
