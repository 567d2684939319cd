// The deck panel's main-thread costs against a HyperDeck on loopback through the real driver:
// transport reports at 60 a second with a 5,000-clip timeline in the map, timecode-only reports,
// one 30 Hz tick of the running readout, a new clip list, scrolling it, and the first paint.
#include "support/HyperDeckFixture.h"

#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "ui/deck/DeckTimelineCard.h"
#include "ui/deck/DeckTransportCard.h"
#include "ui/deck/HyperDeckView.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <memory>

namespace {

QString clipList(int count, int salt)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1\tCAM_%2_%3.mov\t00:00:00:00\t00:00:10:00")
                     .arg(i)
                     .arg(salt)
                     .arg(i, 4, 10, QChar(u'0'));
    return lines.join(u'\n');
}

// A connected HyperDeck whose map holds `keys` settings and a 5,000-clip timeline.
struct Rig {
    FakeClock clock;
    HyperDeckFixture device;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<HyperDeckView> view;

    explicit Rig(int keys = 300)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        Clock::install(&clock);
        DriverRegistry::registerAll();
        // The deck itself answers "clips get" with 5,000 clips, so its own re-reads keep the list.
        device.clips.clear();
        for (int i = 1; i <= 5000; ++i)
            device.clips
                << QStringLiteral("%1: CAM_%2.mov 00:00:00:00 00:00:10:00").arg(i).arg(i, 4, 10, QChar(u'0'));
        RouterConnection row;
        row.name = QStringLiteral("3 Deck");
        row.vendor = RouterVendor::blackmagicHyperDeck;
        row.host = QStringLiteral("127.0.0.1");
        row.port = device.port();
        controller = std::make_unique<RouterController>(row, nullptr, nullptr, nullptr);
        controller->connect();
        // The deck's own interrogation (its two-clip list included) ends before the bulk arrives.
        for (int i = 0; i < 400 &&
             !(controller->isConnected() &&
               controller->deviceConfig().raw.value(QStringLiteral("clips.reads")) == u"2");
             ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            clock.advance(50);
        }
        QMap<QString, QString> bulk;
        for (int i = 0; bulk.size() + controller->deviceConfig().raw.size() < keys; ++i)
            bulk.insert(QStringLiteral("config.extra %1").arg(i), QString::number(i));
        publish(bulk);
    }
    ~Rig()
    {
        view.reset();
        controller.reset();
        Clock::install(nullptr);
    }

    void publish(const QMap<QString, QString> &changes)
    {
        deliver(changes);
        QCoreApplication::processEvents();
    }

    // The report reaches the controller's settings map; the panel hears of it on the next turn.
    void deliver(const QMap<QString, QString> &changes)
    {
        Q_EMIT controller->driver()->event(DriverEvent::ConfigurationChanged{changes});
        clock.advance(RouterController::configFlushMs);
    }

    // Only the panel's part is timed: its refresh, the follow and the repaint.
    void publishTimed(benchmark::State &state, const QMap<QString, QString> &changes)
    {
        state.PauseTiming();
        deliver(changes);
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }

    void open()
    {
        view = std::make_unique<HyperDeckView>(*controller, nullptr);
        view->resize(1280, 900);
        view->show();
        QCoreApplication::processEvents();
    }
};

void transportReport(benchmark::State &state)
{
    Rig rig;
    rig.open();
    const int decodes = rig.view->timelineCache().decodes();
    qint64 i = 0;
    for (auto _ : state) {
        ++i;
        rig.publish(
            {{QStringLiteral("transport.status"), i % 2 ? QStringLiteral("play") : QStringLiteral("forward")},
             {QStringLiteral("transport.clip id"), QString::number(1 + (i / 30) % 5000)}});
    }
    state.counters["decodes"] = rig.view->timelineCache().decodes() - decodes;
    state.counters["clips"] = rig.view->timelineCard()->model()->rowCount();
}
BENCHMARK(transportReport)->Iterations(BenchSmoke::times(600))->Unit(benchmark::kMillisecond);

void timecodeOnlyReport(benchmark::State &state)
{
    Rig rig;
    rig.open();
    const int derivations = rig.view->derivations();
    const int decodes = rig.view->timelineCache().decodes();
    qint64 frame = 0;
    for (auto _ : state) {
        ++frame;
        rig.publishTimed(state,
                         {{QStringLiteral("transport.display timecode"),
                           QStringLiteral("10:00:%1:%2")
                               .arg(frame / 60 % 60, 2, 10, QChar(u'0'))
                               .arg(frame % 60, 2, 10, QChar(u'0'))}});
    }
    state.counters["derivations"] = rig.view->derivations() - derivations;
    state.counters["decodes"] = rig.view->timelineCache().decodes() - decodes;
}
BENCHMARK(timecodeOnlyReport)->Iterations(BenchSmoke::times(600))->Unit(benchmark::kMillisecond);

void readoutTick(benchmark::State &state)
{
    Rig rig;
    rig.open();
    RollingTimecode &readout = *rig.view->transportCard()->timecode();
    readout.setTransport(HyperDeckConfig::Transport::play);
    rig.controller->readout()->setTimecode(QStringLiteral("10:00:00:00"));
    rig.publish({{QStringLiteral("transport.video format"), QStringLiteral("1080p60")}});
    for (auto _ : state) {
        rig.clock.advance(RollingTimecode::rollingMs);
        readout.tick();
        readout.repaint();
    }
    state.counters["repaints"] = readout.repaints();
}
BENCHMARK(readoutTick)->Iterations(BenchSmoke::times(600))->Unit(benchmark::kMicrosecond);

void newClipList(benchmark::State &state)
{
    Rig rig;
    rig.open();
    int salt = 0;
    for (auto _ : state)
        rig.publishTimed(state, {{QStringLiteral("clips"), clipList(5000, ++salt % 2 + 1)}});
    state.counters["rows"] = rig.view->timelineCard()->model()->rowCount();
}
BENCHMARK(newClipList)->Iterations(BenchSmoke::times(40))->Unit(benchmark::kMillisecond);

void scrollTimeline(benchmark::State &state)
{
    Rig rig;
    rig.open();
    QListView *list = rig.view->timelineCard()->list();
    QScrollBar *bar = list->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((++step * 37) % std::max(1, bar->maximum()));
        list->viewport()->repaint();
    }
}
BENCHMARK(scrollTimeline)->Iterations(BenchSmoke::times(300))->Unit(benchmark::kMillisecond);

void firstPaint(benchmark::State &state)
{
    Rig rig;
    for (auto _ : state) {
        rig.open();
        rig.view->repaint();
        state.PauseTiming();
        rig.view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(firstPaint)->Iterations(BenchSmoke::times(20))->Unit(benchmark::kMillisecond);

} // namespace
