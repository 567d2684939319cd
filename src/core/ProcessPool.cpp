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

struct Entry {
    QThreadPool *pool;
    int exitWaitMs;
    std::function<void()> endWork;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> pools;
};

// Never destroyed: the exit hooks read it while the statics are going.
Registry &registry()
{
    static Registry *const made = new Registry;
    return *made;
}

void waitOnce()
{
    std::vector<Entry> pools;
    {
        const std::lock_guard guard(registry().lock);
        pools = registry().pools;
    }
    // Every pool's work is told to end before any is waited for, so the waits overlap.
    for (const Entry &entry : pools) {
        if (entry.endWork)
            entry.endWork();
    }
    QElapsedTimer waited;
    waited.start();
    for (const Entry &entry : pools) {
        const qint64 left = std::max<qint64>(0, ProcessPools::exitWaitMs - waited.elapsed());
        entry.pool->waitForDone(int(std::min<qint64>(entry.exitWaitMs, left)));
    }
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
    registry().pools.push_back({pool, setup.exitWaitMs, setup.endWork});
    return pool;
}
