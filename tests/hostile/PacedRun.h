#pragma once

#include "support/FakeClock.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop for `realMs` of real time per `stepMs` of the program's fake time, until
// `done` or `fakeMs` have passed. A peer that never ends never lets the loopback settle, and a
// time-out on fake time must not come before the bytes the peer did send could arrive.
inline bool runPaced(FakeClock &clock, qint64 fakeMs, qint64 stepMs, const std::function<bool()> &done,
                     int realMs = 2)
{
    for (qint64 spent = 0; spent <= fakeMs; spent += stepMs) {
        QEventLoop turn;
        QTimer::singleShot(realMs, &turn, &QEventLoop::quit);
        turn.exec();
        if (done())
            return true;
        clock.advance(stepMs);
    }
    return false;
}
