#pragma once

#include "diagnostics/DiagnosticsBundle.h"
#include "diagnostics/DiagnosticsProvider.h"

#include <QHash>
#include <QList>

#include <QCoro/QCoroTask>

#include <mutex>

// Runs every registered provider at once, each on a worker under its own time limit, and puts
// their sections together in provider order. A provider that is late is shown as not collected
// in time; its result, when it comes, is dropped.
class QThreadPool;
class DiagnosticsCollector {
public:
    explicit DiagnosticsCollector(const QList<DiagnosticsProvider> &providers = {});

    // Made on first use with the built-in providers; never destroyed.
    static DiagnosticsCollector &shared();
    // The threads providers run on: their own, since a provider may wait for the main thread
    // and the main thread may wait for the global pool (the raster engine paints on it).
    static QThreadPool &workers();

    // A provider with the id of an earlier one replaces it.
    void registerProvider(const DiagnosticsProvider &provider);

    // Main thread. Never fails; the limits run on the program's clock.
    QCoro::Task<DiagnosticsBundle> collect(DiagnosticsRequest request) const;

private:
    mutable std::mutex lock_;
    QHash<QString, DiagnosticsProvider> providers_; // guarded by lock_
};
