// The offload panel's main-thread costs at ten decks of two thousand clips: a report, the
// snapshot alone, opening a deck of five thousand clips, scrolling it, and memory over a long run.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "offload/HyperDeckTransferConfig.h"
#include "registry/ConnectionStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/PaintCounter.h"
#include "support/QuietDriver.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/offload/ClipCache.h"
#include "ui/offload/HyperDeckTransportView.h"
#include "ui/offload/OffloadDeckRow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

#include <time.h>

namespace {

using HyperDeckTransferConfig::ClipRow;

// An offload device that connects at once and publishes what the benchmark tells it.
class BenchOffload final : public QuietDriver {
    Q_OBJECT

public:
    void say(const QMap<QString, QString> &changes)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }
    // A QCoro task starts running when it is called, so Connected goes out before connect()
    // returns, with a default state.
    QCoro::Task<> connect() override
    {
        Q_EMIT event(DriverEvent::Connected{RouterState{}});
        co_return;
    }
};

// Takes one digit, 0 to 9, to keep the UUID shape: 3 gives a first group of 00000003. The largest
// rig here has ten decks.
QString deckID(int d)
{
    return QStringLiteral("0000000%1-0000-0000-0000-000000000000").arg(d);
}

// Rows before active are done, that row is active and the rest are queued; only the active row
// carries a byte count. clips(0, 2000, 10, 5000) makes ten done, one active with 5,000 bytes and
// 1,989 queued, while active equal to count leaves every clip done.
QList<ClipRow> clips(int deck, int count, int active, qint64 done)
{
    QList<ClipRow> rows;
    for (int i = 0; i < count; ++i) {
        ClipRow row;
        row.name = QStringLiteral("HYD%1_Stage_%2.mov").arg(deck).arg(i, 5, 10, QChar(u'0'));
        row.size = 2'000'000'000 + i;
        row.state = i < active ? QStringLiteral("done")
            : i == active      ? QStringLiteral("active")
                               : QStringLiteral("queued");
        row.done = i == active ? done : 0;
        row.modified = QStringLiteral("20261217%1").arg(100000 + i % 50000, 6, 10, QChar(u'0'));
        row.path = QStringLiteral("/ssd1/") + row.name;
        rows.append(row);
    }
    return rows;
}

struct Rig {
    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    // Borrowed: the factory callback below hands ownership on with the unique_ptr and keeps only
    // this pointer.
    BenchOffload *driver = nullptr;
    RouterController *controller = nullptr;
    std::unique_ptr<HyperDeckTransportView> view;
    int decks;
    int perDeck;

    Rig(int decks, int perDeck)
        : decks(decks)
        , perDeck(perDeck)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        // An opening deck draws its whole clip list at once, not a strip growing over 0.15 s.
        AccessibilitySettings::shared().setReduceMotion(true);
        // The regular drivers are registered first, so that the benchmark's own maker for
        // hyperDeckTransport, registered after them, is the one in force.
        DriverRegistry::registerAll();
        Clock::install(&clock);
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport,
                                      [this](const RouterConnection &) {
                                          auto made = std::make_unique<BenchOffload>();
                                          driver = made.get();
                                          return made;
                                      });
        store = std::make_unique<ConnectionStore>(folder.path());
        RouterConnection row;
        row.name = QStringLiteral("Offload");
        row.vendor = RouterVendor::hyperDeckTransport;
        store->add(row);
        controller = store->controller(store->connections().last());
        controller->connect();
        // Waits until the driver has been made and the controller shows it connected, for at most
        // 200 turns of 10 ms, two seconds of fake time.
        for (int i = 0; i < 200 && !(driver && controller->isConnected()); ++i) {
            clock.advance(10);
            QCoreApplication::processEvents();
        }
        if (!driver || !controller->isConnected())
            qFatal("the benchmark's offload device did not connect");
        QMap<QString, QString> first{{QStringLiteral("xfer.state"), QStringLiteral("running")}};
        QStringList lines;
        for (int d = 0; d < decks; ++d) {
            lines << deckID(d) + QStringLiteral("\tDeck %1\t10.0.0.%1").arg(d + 1);
            first.insert(HyperDeckTransferConfig::deckKey(deckID(d), u".clips"),
                         HyperDeckTransferConfig::encodeRows(clips(d, perDeck, 10, 0)));
            first.insert(HyperDeckTransferConfig::deckKey(deckID(d), u".status"),
                         QStringLiteral("%1 clips").arg(perDeck));
        }
        first.insert(QStringLiteral("xfer.decks"), lines.join(u'\n'));
        report(first);
        // Without this check, a report lost on the way would leave the benchmarks timing an empty
        // panel.
        if (!controller->deviceConfig().raw.contains(QStringLiteral("xfer.decks")))
            qFatal("the benchmark's report did not reach the controller");
        view = std::make_unique<HyperDeckTransportView>(*controller, store.get());
        view->resize(1200, 900);
        view->show();
        settle();
    }
    // The view uses the store and a controller obtained from it, so it goes first; the clock is
    // uninstalled while its member still exists.
    ~Rig()
    {
        view.reset();
        store.reset();
        Clock::install(nullptr);
    }

    // The controller gathers a report's values for a moment before it shows them.
    void report(const QMap<QString, QString> &changes)
    {
        // The news goes out before the clock moves, or the 100 ms would pass before the gathering
        // had begun.
        driver->say(changes);
        clock.advance(100);
        settle();
    }
    // Three turns, since work done in one turn can post events for the next. Fake time does not
    // move here.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // One engine report: the run counters and one deck's list move on.
    QMap<QString, QString> tick(int n) const
    {
        // Reports go round the decks: with ten, tick(23) rewrites the list of deck 3 alone, its
        // active clip at 23,000 bytes. The fixed total below equals ten decks of 2,000 clips at
        // 2,000,000,000 bytes each.
        const int d = n % decks;
        return {{QStringLiteral("xfer.bytes done"), QString::number(qint64(n) * 1'000'000)},
                {QStringLiteral("xfer.bytes total"), QStringLiteral("40000000000000")},
                {QStringLiteral("xfer.speed"), QString::number(100'000'000 + n)},
                {HyperDeckTransferConfig::deckKey(deckID(d), u".clips"),
                 HyperDeckTransferConfig::encodeRows(clips(d, perDeck, 10, qint64(n) * 1000))}};
    }
};

// The second field of statm is the resident size in pages, counted here as 4,096 bytes each, so
// 50,000 pages give 204,800,000. A file that cannot be opened gives 0.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

void BM_OffloadReport(benchmark::State &state)
{
    Rig rig(10, 2000);
    rig.view->toggleOpen(deckID(0));
    int n = 0;
    // The list texts are made outside the timing: the engine makes them, not the panel.
    QList<QMap<QString, QString>> reports;
    // Twenty reports are two rounds of ten decks, so when the timed loop wraps, a deck's list
    // still differs from the one last sent for it: deck 3 goes between 3,000 and 13,000 bytes.
    for (int i = 0; i < 20; ++i)
        reports.append(rig.tick(i));
    for (const auto &each : reports.mid(0, 4)) {
        rig.driver->say(each);
        rig.clock.advance(100);
        rig.view->refresh();
        Rig::settle();
    }
    const qint64 before = rig.view->clipCache().decodes();
    double engineMs = 0, panelMs = 0, refreshMs = 0;
    PaintCounter paints;
    for (auto _ : state) {
        // The controller taking the report in is the engine's side; it is timed apart.
        const double start = BenchTarget::threadCpuMs();
        rig.driver->say(reports.at(n++ % reports.size()));
        rig.clock.advance(100);
        const double taken = BenchTarget::threadCpuMs();
        engineMs += taken - start;
        rig.view->refresh();
        const double refreshed = BenchTarget::threadCpuMs();
        // This and the panel's time below both start from taken, so the refresh is a part of the
        // panel's time, not an addition to it: readings of 5, 7 and 10 ms for taken, refreshed and
        // the end give 2 and 5.
        refreshMs += refreshed - taken;
        // What the report marked dirty is painted as the event loop would paint it.
        Rig::settle();
        panelMs += BenchTarget::threadCpuMs() - taken;
    }
    state.counters["decodes per report"] = double(rig.view->clipCache().decodes() - before) / double(n);
    // Main-thread CPU per report.
    state.counters["panel ms"] = panelMs / double(n);
    state.counters["of it refresh ms"] = refreshMs / double(n);
    state.counters["controller ms"] = engineMs / double(n);
    state.counters["painted widgets per report"] = double(paints.widgets) / double(n);
    state.counters["painted kpx per report"] = double(paints.pixels) / 1e3 / double(n);
}
BENCHMARK(BM_OffloadReport)->Unit(benchmark::kMillisecond);

void BM_OffloadSnapshot(benchmark::State &state)
{
    Rig rig(10, 2000);
    ClipCache cache;
    const auto &settings = rig.controller->deviceConfig().raw;
    // An untimed pass with the same cache, so the loop measures repeated snapshots of unchanged
    // settings, not the first one.
    OffloadReadings::snapshot(settings, {}, cache, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(OffloadReadings::snapshot(settings, {}, cache, {}));
}
BENCHMARK(BM_OffloadSnapshot)->Unit(benchmark::kMillisecond);

void BM_OffloadOpenDeck(benchmark::State &state)
{
    Rig rig(2, 5000);
    for (auto _ : state) {
        rig.view->toggleOpen(deckID(1));
        rig.view->setExpanded(deckID(1), true);
        rig.view->repaint();
        // The deck is closed again untimed, so every iteration starts from a closed deck.
        state.PauseTiming();
        rig.view->toggleOpen(deckID(1));
        rig.view->setExpanded(deckID(1), false);
        rig.view->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OffloadOpenDeck)->Unit(benchmark::kMillisecond);

void BM_OffloadScrollPage(benchmark::State &state)
{
    Rig rig(2, 5000);
    // The run is set idle and all 5,000 clips of both decks done, so no active row is left while
    // the list scrolls.
    rig.report({{QStringLiteral("xfer.state"), QStringLiteral("idle")}});
    for (int d = 0; d < 2; ++d)
        rig.report({{HyperDeckTransferConfig::deckKey(deckID(d), u".clips"),
                     HyperDeckTransferConfig::encodeRows(clips(d, 5000, 5000, 0))}});
    rig.view->toggleOpen(deckID(1));
    rig.view->refresh();
    QListView *list = nullptr;
    for (OffloadDeckRow *row : rig.view->findChildren<OffloadDeckRow *>()) {
        if (row->deckID() == deckID(1))
            list = row->settledList();
    }
    QScrollBar *bar = list->verticalScrollBar();
    for (auto _ : state) {
        // Goes down by the height of the viewport and back to 0 on reaching the end: a maximum of
        // 1000 and a height of 300 give 300, 600, 900, then 0.
        const int next = bar->value() + list->viewport()->height();
        bar->setValue(next >= bar->maximum() ? 0 : next);
        list->viewport()->repaint();
    }
}
BENCHMARK(BM_OffloadScrollPage)->Unit(benchmark::kMillisecond);

void BM_OffloadLongRunMemory(benchmark::State &state)
{
    for (auto _ : state) {
        Rig rig(10, 2000);
        qint64 after600 = 0;
        // 6000 reports; a smoke run stops soon after the first measure.
        for (int n = 0; n < BenchSmoke::size(6000, 700); ++n) {
            rig.report(rig.tick(n));
            // The first 601 reports count as warm-up, and growth is taken over the rest, 5,399 in
            // a full run and 99 in a smoke run. The count has to pass 600, or the baseline stays 0
            // and the counter shows the whole resident size.
            if (n == 600)
                after600 = residentBytes();
        }
        state.counters["growth after 600 (MB)"] = double(residentBytes() - after600) / 1e6;
    }
}
BENCHMARK(BM_OffloadLongRunMemory)->Unit(benchmark::kSecond)->Iterations(BenchSmoke::times(1));

} // namespace

#include "UiOffloadBench.moc"
