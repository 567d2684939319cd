#pragma once

#include "core/CancelToken.h"

#include <QCoro/QCoroTask>

// Sleeps on the program's clock (fake time in tests). Each gives true when the time has
// passed and false when the token was cancelled before or during the sleep, in which case
// it ends at once. A negative or zero time sleeps no time.
QCoro::Task<bool> sleepFor(qint64 ms);
QCoro::Task<bool> sleepFor(qint64 ms, CancelToken token);

// The seconds form that periodic loops use; the time is rounded to whole milliseconds.
QCoro::Task<bool> sleepSeconds(double seconds);
QCoro::Task<bool> sleepSeconds(double seconds, CancelToken token);
