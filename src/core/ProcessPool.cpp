#include "core/ProcessPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::pair<QThreadPool *, std::function<void()>>> pools;
};

// Never destroyed: the exit hooks read it while the statics are going.
Registry &registry()
{
    static Registry *const made = new Registry;
    return *made;
}

void waitOnce()
{
    std::vector<std::pair<QThreadPool *, std::function<void()>>> pools;
    {
        const std::lock_guard guard(registry().lock);
        pools = registry().pools;
    }
    // Every pool's work is told to end before any is waited for, so the waits overlap.
    for (const auto &[pool, endWork] : pools) {
        if (endWork)
            endWork();
    }
    QElapsedTimer waited;
    waited.start();
    for (const auto &[pool, endWork] : pools)
        pool->waitForDone(int(std::max<qint64>(0, ProcessPools::exitWaitMs - waited.elapsed())));
}

void waitForProcessPools()
{
    // Both exit hooks call this: the bound holds for the two together.
    static std::once_flag once;
    std::call_once(once, waitOnce);
}

} // namespace

QThreadPool *makeProcessPool(const ProcessPoolSetup &setup)
{
    auto *pool = new QThreadPool;
    pool->setObjectName(setup.name);
    pool->setMaxThreadCount(setup.maxThreads);
    pool->setExpiryTimeout(setup.expiryMs);
    pool->setThreadPriority(setup.priority);
    const std::lock_guard guard(registry().lock);
    if (registry().pools.empty()) {
        // The application object goes before any static dies; the exit hook serves a program
        // that has none.
        qAddPostRoutine(waitForProcessPools);
        std::atexit(waitForProcessPools);
    }
    registry().pools.emplace_back(pool, setup.endWork);
    return pool;
}
