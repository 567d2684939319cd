// The device group page's main-thread costs over demo decks on fake time: one 30 Hz timecode
// tick with 32 recording decks, one member's status change (plans, census and that row), the
// build and first paint of a 64-member page, and a report update with 64 outcomes.
#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "groups/DeviceGroupStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "registry/ConnectionStore.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/group/DeviceGroupView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Builds a rack of simulated decks on a fake clock and times how their group page answers one kind
// of change at a time. Each benchmark makes its own Rig, which connects the decks and, through
// open(), shows the page; the timed loop then changes something and runs the event loop, so the
// page's response falls inside the timing. Rigs share process-wide state, the installed Clock and
// the shared GroupFanOutRunner, so one rig has to clean up before the next is built.
struct Rig {
    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    QList<RouterConnection> members;
    DeviceGroup group;
    std::unique_ptr<DeviceGroupView> view;

    explicit Rig(int count)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        Clock::install(&clock);
        DriverRegistry::registerAll();
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        list.open(QIODevice::WriteOnly);
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
        for (int i = 1; i <= count; ++i) {
            RouterConnection entry;
            entry.name = QStringLiteral("Deck %1").arg(i);
            entry.vendor = RouterVendor::simulator;
            entry.simulates = RouterVendor::blackmagicHyperDeck;
            entry.host = QStringLiteral("127.0.0.1");
            // One entry goes to the store, to members and, by its id, to the group, so an index
            // means the same deck in all of them: controller(7) is Deck 8.
            store->add(entry);
            members.append(entry);
            group.memberIDs.append(entry.id);
            store->controller(entry)->connect();
        }
        group.name = QStringLiteral("Rack");
        group.kindRaw = QStringLiteral("deck");
        store->groups().setGroups({group});
        settle(2000);
    }

    ~Rig()
    {
        GroupFanOutRunner::shared().send(GroupAction::refreshAll(), group.id, {}, false);
        // The runner outlives this rig, so the group's report is put back to an empty one.
        GroupFanOutRunner::shared().update(group.id, [](GroupFanOutRunner::Report &report) { report = {}; });
        // The page was built on the store and goes first; the clock is uninstalled once both are
        // gone and before its member is destroyed.
        view.reset();
        store.reset();
        Clock::install(nullptr);
    }

    // Moves time in 50 ms steps with events handled between them, so work due at one step can
    // queue more for the next. The bound is inclusive: settle(500) makes 11 steps, 550 ms, and
    // settle() still makes one.
    void settle(qint64 fakeMs = 0)
    {
        for (qint64 spent = 0; spent <= fakeMs; spent += 50) {
            QApplication::processEvents();
            clock.advance(50);
        }
        QApplication::processEvents();
    }

    void open()
    {
        view = std::make_unique<DeviceGroupView>(*store, group);
        view->resize(1400, 900);
        view->show();
        QApplication::processEvents();
    }

    RouterController &controller(int i) { return *store->controller(members.at(i)); }
};

void timecodeTick(benchmark::State &state)
{
    Rig rig(32);
    rig.open();
    for (int i = 0; i < 32; ++i) {
        rig.controller(i).setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
        rig.controller(i).readout()->setTimecode(QStringLiteral("10:00:00:00"));
    }
    rig.settle(500);
    for (auto _ : state) {
        rig.clock.advance(RollingTimecode::rollingMs);
        QApplication::processEvents();
    }
    // A count of 32 shows that every deck was still recording at the end, so the ticks were timed
    // at full load.
    int recording = 0;
    for (int i = 0; i < 32; ++i)
        recording += rig.view->deckTransport(rig.members.at(i)) == HyperDeckConfig::Transport::record ? 1 : 0;
    state.counters["recording"] = recording;
}
BENCHMARK(timecodeTick)->Iterations(BenchSmoke::times(300))->Unit(benchmark::kMicrosecond);

void memberStatusChange(benchmark::State &state)
{
    Rig rig(32);
    rig.open();
    rig.settle(300);
    int flip = 0;
    for (auto _ : state) {
        // The value alternates between 3660 and 3600, so no iteration repeats the one before it.
        rig.controller(7).setDeviceSetting(QStringLiteral("slot.1.recording time"),
                                           QString::number(3600 + (++flip % 2) * 60));
        QApplication::processEvents();
    }
}
BENCHMARK(memberStatusChange)->Iterations(BenchSmoke::times(300))->Unit(benchmark::kMicrosecond);

void buildAndFirstPaint(benchmark::State &state)
{
    Rig rig(64);
    for (auto _ : state) {
        rig.open();
        // repaint() paints before it returns, so painting is inside the timing whatever the event
        // loop has already drawn.
        rig.view->repaint();
        // Closing the page is left out of the timing, and the next open() then has no old view to
        // destroy.
        state.PauseTiming();
        rig.view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(buildAndFirstPaint)->Iterations(BenchSmoke::times(20))->Unit(benchmark::kMillisecond);

void reportUpdate(benchmark::State &state)
{
    Rig rig(64);
    rig.open();
    rig.settle(300);
    int round = 0;
    for (auto _ : state) {
        // Odd rounds report already and even rounds took, so all 64 outcomes change state every
        // time.
        const bool took = ++round % 2 == 0;
        GroupFanOutRunner::shared().update(rig.group.id, [&](GroupFanOutRunner::Report &report) {
            report.action = GroupAction::recordAll();
            // Cleared first, so the report stays at 64 outcomes rather than growing by 64 a round.
            report.outcomes.clear();
            for (const RouterConnection &member : rig.members)
                report.outcomes.append(
                    {member.id,
                     member.name,
                     {took ? MemberOutcome::State::Kind::took : MemberOutcome::State::Kind::already, {}}});
        });
        QApplication::processEvents();
    }
}
BENCHMARK(reportUpdate)->Iterations(BenchSmoke::times(200))->Unit(benchmark::kMicrosecond);

} // namespace
