/*
 * Gathers diagnostics by starting one race per registered provider before the first wait, so a
 * collection lasts about as long as its slowest race, not the sum of them. Each race pairs a
 * worker with a timer, and whichever ends first settles the gate, with the provider's result or
 * with a section saying it was not collected. The provider table is copied under its lock, which
 * is released before any wait.
 */
#include "diagnostics/DiagnosticsCollector.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ProcessPool.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/OnceGate.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// One provider raced against its limit; what it leaves behind when it loses runs on to its end.
struct Race {
    OnceGate gate;
    QFutureWatcher<OnceGate::Value> worker;
    ClockTimer timer;

    Race(const DiagnosticsProvider &provider, const DiagnosticsRequest &request)
    {
        // The finite check comes first because clamping NaN gives NaN, which has no defined
        // conversion to qint64. NaN, infinite and negative limits become 0; a limit of 2 gives a
        // 2000 ms timer and the text "longer than 2 seconds".
        const double seconds =
            std::isfinite(provider.timeoutSeconds) ? std::clamp(provider.timeoutSeconds, 0.0, 86400.0) : 0.0;
        const DiagnosticSection late{provider.id,
                                     provider.title,
                                     QString(),
                                     std::nullopt,
                                     std::nullopt,
                                     QStringLiteral("Not collected: it took longer than ") +
                                         QString::number(qint64(seconds)) + QStringLiteral(" seconds.")};
        QObject::connect(&timer, &ClockTimer::timeout, &gate, [this, late] { gate.resolve(late); });
        QObject::connect(&worker, &QFutureWatcher<OnceGate::Value>::finished, &gate,
                         [this] { gate.resolve(worker.future().result()); });
        timer.setSingleShot(true);
        // Starts before the work is queued, so time spent waiting for one of the 16 threads counts
        // against the limit.
        timer.start(qint64(seconds * 1000.0));
        // Copied, like the request, so that a worker that lost its race can run on after the race
        // and the provider list are gone.
        auto collect = provider.collect;
        worker.setFuture(
            QtConcurrent::run(&DiagnosticsCollector::workers(), [collect, request]() -> OnceGate::Value {
                return collect ? collect(request) : std::nullopt;
            }));
    }
};

} // namespace

DiagnosticsCollector::DiagnosticsCollector(const QList<DiagnosticsProvider> &providers)
{
    for (const DiagnosticsProvider &provider : providers)
        registerProvider(provider);
}

QThreadPool &DiagnosticsCollector::workers()
{
    static QThreadPool *const pool =
        makeProcessPool({.name = QStringLiteral("diagnostics"), .maxThreads = 16, .expiryMs = 30'000});
    return *pool;
}

DiagnosticsCollector &DiagnosticsCollector::shared()
{
    static DiagnosticsCollector *const collector = new DiagnosticsCollector(BuiltInDiagnostics::providers());
    return *collector;
}

void DiagnosticsCollector::registerProvider(const DiagnosticsProvider &provider)
{
    const std::lock_guard guard(lock_);
    providers_.insert(provider.id, provider);
}

QCoro::Task<DiagnosticsBundle> DiagnosticsCollector::collect(DiagnosticsRequest request) const
{
    QList<DiagnosticsProvider> providers;
    {
        const std::lock_guard guard(lock_);
        providers = providers_.values();
    }
    // The hash gives its values in no set order; this sort decides the order of the sections.
    std::ranges::stable_sort(providers, {}, &DiagnosticsProvider::order);
    const qint64 started = Clock::monotonicMs();
    // Held by pointer: the connections capture each race's `this`, so a race must not move when
    // the vector grows.
    std::vector<std::unique_ptr<Race>> races;
    for (const DiagnosticsProvider &provider : std::as_const(providers))
        races.push_back(std::make_unique<Race>(provider, request));

    QList<DiagnosticSection> sections;
    for (const auto &race : races) {
        // The races are this frame's own, so a wait always ends woken.
        while (!race->gate.isResolved())
            (void)co_await race->gate.resolution();
        // Empty when the provider had nothing to show, which adds no section at all.
        if (race->gate.value())
            sections.append(*race->gate.value());
    }
    const qint64 elapsed = Clock::monotonicMs() - started;
    AppLog::debug(LogSubsystem::feedback,
                  QStringLiteral("diagnostics: %1 sections in %2 ms").arg(sections.size()).arg(elapsed));
    co_return DiagnosticsBundle{1, Clock::now(), sections};
}
