#include "core/ProcessPool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::pair<QThreadPool *, int>> pools;
};

// Never destroyed: the exit hooks read it while the statics are going.
Registry &registry()
{
    static Registry *const made = new Registry;
    return *made;
}

void waitForProcessPools()
{
    std::vector<std::pair<QThreadPool *, int>> pools;
    {
        const std::lock_guard guard(registry().lock);
        pools = registry().pools;
    }
    for (const auto &[pool, waitMs] : pools)
        pool->waitForDone(waitMs);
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
    registry().pools.emplace_back(pool, setup.exitWaitMs);
    return pool;
}
