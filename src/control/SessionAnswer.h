#pragma once

#include "core/CancelToken.h"
#include "core/RouterDriver.h"

#include <memory>

// A driver's answer to one write, awaited only while the session that sent it lasts. When the
// session ends first, the write ends at once as not connected, so that nothing the controller
// awaits outlives its session and no late answer reaches the next one; the driver's own task runs
// on to its end by itself, holding the driver until the driver answers or fails it.
QCoro::Task<std::expected<void, DriverError>> answerWithin(CancelToken session,
                                                           std::shared_ptr<RouterDriver> driver,
                                                           DriverResult answer);
