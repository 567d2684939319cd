#include "core/BackgroundWork.h"

#include "core/ProcessPool.h"

#include <algorithm>

QThreadPool &BackgroundWork::pool()
{
    static QThreadPool *const threads = makeProcessPool(
        {.name = QStringLiteral("background"), .maxThreads = std::max(2, QThread::idealThreadCount())});
    return *threads;
}
