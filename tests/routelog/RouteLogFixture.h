#pragma once

#include "routelog/RouteLog.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

// A route log on a fake clock that stands still until the test moves it.
class RouteLogFixture : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    static RouteLog::Action action(const QString &label,
                                   RouteLog::Action::Kind kind = RouteLog::Action::Kind::take,
                                   std::optional<QString> via = std::nullopt)
    {
        return RouteLog::Action{QUuid::createUuid(), label, kind, 0, std::move(via)};
    }

    // A change reported by the device, not while away.
    RouteLog::Origin report(qint64 destination, qint64 source, qint64 level = 0)
    {
        return log.record({.level = level,
                           .destination = destination,
                           .destinationLabel = QStringLiteral("Out"),
                           .prior = RouteLog::Prior::unknown(),
                           .to = source,
                           .toLabel = QStringLiteral("In")});
    }

    FakeClock clock;
    RouteLog log;
};
