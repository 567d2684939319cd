#pragma once

#include <QCoro/QCoroTask>
#include <QSignalSpy>

#include <utility>

namespace TestSupport {

// Runs a coroutine to completion on a nested event loop and gives its result.
template<typename T>
T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void run(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}

// Waits until the spy has seen at least `count` emissions or the time-out passes.
inline bool waitFor(QSignalSpy &spy, int count = 1, int timeoutMs = 5000)
{
    while (spy.count() < count) {
        if (!spy.wait(timeoutMs))
            return spy.count() >= count;
    }
    return true;
}

}
