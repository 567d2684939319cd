// The device sidebar's main-thread costs at the sizes of a large room.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/QuietDriver.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/sidebar/DuplicateMap.h"
#include "ui/sidebar/RouterSidebar.h"
#include "ui/sidebar/SidebarModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QListView>
#include <QTemporaryDir>

#include <memory>

namespace {

// A deck that connects at once and reports what the benchmark tells it.
class BenchDeck final : public QuietDriver {
    Q_OBJECT

public:
    // Sends news as if the device had reported it, to whatever is connected to this driver's event
    // signal.
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
};

// A registry of `devices` entries (every fifth a deck, the rest Videohubs, a few on shared
// addresses) and `groups` groups of `perGroup` members taken from the front of the list.
struct Room {
    // A perGroup of 8 also selects the deck layout, in which the grouped entries are all decks.
    // The groups take their members by position, so groups * perGroup must not exceed devices.
    Room(int devices, int groups, int perGroup)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        Clock::install(&clock);
        // Comes after registerAll so that decks are made here instead of by the standard driver.
        // The lambda holds this Room's address and must not be called once the Room is gone.
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck,
                                      [this](const RouterConnection &r) {
                                          auto made = std::make_unique<BenchDeck>();
                                          // A plain pointer for the benchmark to speak through;
                                          // ownership goes to the caller with the return. A second
                                          // driver for the same connection replaces the entry.
                                          decks.insert(r.id, made.get());
                                          return made;
                                      });
        store = std::make_unique<ConnectionStore>(folder.path());
        QList<RouterConnection> list;
        for (int i = 0; i < devices; ++i) {
            RouterConnection r;
            // Room(160, 20, 8) is decks throughout, since 20 * 8 covers every entry, while
            // Room(500, 50, 6) has a deck at 0, 5, 10 and so on.
            const bool deck = perGroup == 8 ? i < groups * perGroup : i % 5 == 0;
            r.vendor = deck ? RouterVendor::blackmagicHyperDeck : RouterVendor::blackmagicVideohub;
            r.name = QStringLiteral("%1 %2").arg(deck ? "Deck" : "Hub").arg(i);
            // Every fiftieth entry skips the added 1 and so lands on its predecessor's host: 49
            // gives 49 + 1 and 50 gives 50 + 0. Entries 200 and 400 start a new third number and
            // share with nobody.
            r.host = QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + (i % 50 == 0 ? 0 : 1));
            r.port = deck ? 9993 : 9990;
            list.append(r);
        }
        store->setConnections(list);
        QList<DeviceGroup> made;
        for (int g = 0; g < groups; ++g) {
            DeviceGroup group;
            group.name = QStringLiteral("Group %1").arg(g);
            group.kindRaw = perGroup == 8 ? QStringLiteral("deck") : QStringLiteral("router");
            for (int m = 0; m < perGroup; ++m)
                group.memberIDs.append(list.at(g * perGroup + m).id);
            made.append(group);
        }
        store->groups().setGroups(made);
    }

    // The store goes while the fake clock is still installed. Registering the drivers again then
    // takes the deck type back from the lambda before this Room's memory is released.
    ~Room()
    {
        store.reset();
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }

    // Delivers what is queued, moves fake time on, then delivers what that made due. With the
    // default of 0 no fake time passes.
    void settle(qint64 ms = 0)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
    }

    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    QHash<QUuid, BenchDeck *> decks;
};

void buildLayoutAndPaint500(benchmark::State &state)
{
    Room room(500, 50, 6);
    // Each controller is requested once beforehand, so whatever the store does on a first request
    // stays out of the timed loop.
    for (const RouterConnection &r : room.store->connections())
        room.store->controller(r);
    for (auto _ : state) {
        RouterSidebar view(*room.store);
        view.resize(300, 900);
        view.show();
        // Lays the rows out at once, where the view would otherwise put it off. The sidebar's
        // destruction at the end of each pass is timed too.
        view.list().doItemsLayout();
        view.list().viewport()->repaint();
    }
}
BENCHMARK(buildLayoutAndPaint500)->Unit(benchmark::kMillisecond);

void statusChanges200(benchmark::State &state)
{
    Room room(500, 50, 6);
    RouterSidebar view(*room.store);
    view.resize(300, 900);
    view.show();
    QApplication::processEvents();
    QList<RouterController *> changing;
    // Every second entry from 0 to 398: 150 of them inside the groups, which cover the first 300
    // entries, and 50 outside.
    for (int i = 0; i < 200; ++i)
        changing.append(room.store->controller(room.store->connections().at(i * 2)));
    for (auto _ : state) {
        for (RouterController *controller : changing)
            Q_EMIT controller->changed();
        QApplication::processEvents(); // the one update pass
        view.list().viewport()->repaint();
    }
}
BENCHMARK(statusChanges200)->Unit(benchmark::kMillisecond);

void clockTick20Groups(benchmark::State &state)
{
    Room room(160, 20, 8);
    RouterSidebar view(*room.store);
    // The order matters from here: connecting, then the decks' Connected news, then their
    // timecodes, with events delivered between the steps so that each finds the previous one
    // handled.
    for (const RouterConnection &r : room.store->connections())
        room.store->controller(r)->connect();
    room.settle();
    for (BenchDeck *deck : std::as_const(room.decks))
        deck->say(DriverEvent::Connected{});
    room.settle();
    for (BenchDeck *deck : std::as_const(room.decks))
        deck->say(DriverEvent::ConfigurationChanged{
            {{QStringLiteral("transport.display timecode"), QStringLiteral("10:00:00:00")}}});
    // The controller holds configuration news back for configFlushMs, so fake time has to pass
    // that point before the timecodes count.
    room.settle(RouterController::configFlushMs);
    for (auto _ : state)
        view.model().tickClocks();
    // Reads 1 if the first group shows a clock and 0 if not, which tells whether the ticks had a
    // clock to work on.
    state.counters["clocks"] = view.model().clockText(room.store->groups().groups().first().id) ? 1 : 0;
}
BENCHMARK(clockTick20Groups)->Unit(benchmark::kMicrosecond);

void duplicatesMap500(benchmark::State &state)
{
    // With no groups, the 6 only selects the mixed layout; an 8 here would leave no decks at all.
    // Seven pairs share a host, each a Videohub and a deck on different ports.
    Room room(500, 0, 6);
    DuplicateMap map;
    for (auto _ : state) {
        map.build(room.store->connections());
        // Keeps the optimiser from dropping a map that nothing else reads.
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(duplicatesMap500)->Unit(benchmark::kMicrosecond);

} // namespace

#include "UiSidebarBench.moc"
