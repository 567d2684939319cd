// The add sheet's main-thread cost, offscreen raster: the first screen with 200 announced devices
// (100 of them among 500 saved) and the 22 tiles, a search keystroke, one device coming or going,
// the receipt of 50 devices on a status change and the rack sheet of 200 entries on an answer.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/SecretStore.h"
#include "registry/ConnectionStore.h"
#include "registry/RouterDiscovery.h"
#include "support/BenchTarget.h"
#include "support/FakeBonjour.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/AddDeviceSheet.h"
#include "ui/adddevice/ConfirmRackSheet.h"
#include "ui/adddevice/SearchField.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <time.h>

namespace {

// A registry of saved devices in a private folder, on fake time, with in-process discovery whose
// resolutions wait (the list's background lookups cost nothing here).
struct Rig {
    // The announcements are only prepared here. Nothing reaches a browser until announce() is
    // called.
    Rig(int savedCount, int announcedCount, int savedAmongAnnounced)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        // The fakes are installed before the store is built, so anything it looks up while being
        // constructed is already the fake.
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Bonjour::install(&bonjour);
        bonjour.hold();
        // An empty JSON array gives the store a file to start from. It is closed before the store
        // is built, so the text is out of the buffer by then.
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        list.open(QIODevice::WriteOnly);
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
        QList<RouterConnection> saved;
        for (int i = 0; i < savedCount; ++i) {
            RouterConnection entry;
            entry.name = QStringLiteral("Saved %1").arg(i);
            entry.host = QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250);
            // These entries share their name with an announcement. With 500, 200 and 100, Hub 0 to
            // Hub 99 are both saved and announced, and Hub 100 to Hub 199 are announced only.
            if (i < savedAmongAnnounced)
                entry.bonjourName = QStringLiteral("Hub %1").arg(i);
            saved.append(entry);
        }
        store->setConnections(saved);
        for (int i = 0; i < announcedCount; ++i) {
            // Every third device is a HyperDeck, starting with the first: 67 of 200, the other 133
            // being Videohubs. The id's number is padded to four digits, so device 7 ends in 0007.
            QMap<QString, QString> txt{
                {QStringLiteral("class"), i % 3 ? QStringLiteral("Videohub") : QStringLiteral("HyperDeck")},
                {QStringLiteral("unique id"), QStringLiteral("7C2E0D0A%1").arg(i, 4, 10, QLatin1Char('0'))}};
            announced.append({{QStringLiteral("Hub %1").arg(i), QStringLiteral("_videohub._tcp"),
                               QStringLiteral("local.")},
                              txt});
        }
    }

    // The store goes first, while the clock, secrets and discovery it was built on are still
    // installed. The globals are then cleared before the members they point to are destroyed.
    ~Rig()
    {
        store.reset();
        Bonjour::install(nullptr);
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    // Publishes a whole list and not a difference, so a device leaves by being absent from the
    // next call. Only browsers that exist at that moment are reached, which is why the benchmarks
    // show their sheet first.
    void announce(const QList<BonjourResult> &results)
    {
        for (FakeBonjourBrowser *browser : bonjour.browsers(QStringLiteral("_videohub._tcp")))
            browser->publish(results);
    }

    // The whole window laid out and painted, as on its first show.
    static void settle(QWidget &widget)
    {
        // Only layout requests are delivered here, to all widgets, and other posted events stay
        // queued. repaint() then paints at once instead of waiting for the event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        widget.repaint();
    }

    // What a change leaves to the event loop: the coalesced redraw, its layout and the painting
    // of what it marked dirty.
    static void follow()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The layout can mark more widgets dirty, so events are handled once more. Without this
        // pass that painting would fall outside the measured time.
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the folder declared first is removed last.
    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    FakeBonjour bonjour;
    // Held by pointer so that it can be built after the fakes are installed and dropped before
    // they are taken away.
    std::unique_ptr<ConnectionStore> store;
    QList<BonjourResult> announced;
};

void firstScreen200Devices(benchmark::State &state)
{
    Rig rig(500, 200, 100);
    for (auto _ : state) {
        // This is the processor time of this thread, so waiting and work on other threads do not
        // count.
        const double start = BenchTarget::threadCpuSeconds();
        {
            // The inner scope holds the sheet's whole life. The time is set before the scope
            // closes, which leaves the sheet's destruction out of the result.
            AddDeviceSheet sheet(*rig.store);
            sheet.show();
            rig.announce(rig.announced);
            Rig::settle(sheet);
            state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        }
        // Clears what the destroyed sheet left in the queue, outside the measured time, so the
        // next pass does not pay for it.
        QApplication::processEvents();
    }
}
// With manual time the library reports the values given to SetIterationTime and uses them to
// decide how many passes to run.
BENCHMARK(firstScreen200Devices)->UseManualTime()->Unit(benchmark::kMillisecond);

void searchKeystroke(benchmark::State &state)
{
    Rig rig(500, 200, 100);
    AddDeviceSheet sheet(*rig.store);
    sheet.show();
    rig.announce(rig.announced);
    Rig::settle(sheet);
    bool narrow = false;
    for (auto _ : state) {
        // Switching on each pass makes every setText a real change of text. The first pass
        // narrows: of the names Hub 0 to Hub 199, 111 begin with "Hub 1". The next one widens
        // again.
        narrow = !narrow;
        const double start = BenchTarget::threadCpuSeconds();
        sheet.searchField()->setText(narrow ? QStringLiteral("hub 1") : QStringLiteral("hub"));
        Rig::settle(sheet);
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
    }
}
BENCHMARK(searchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void oneDeviceComesOrGoes(benchmark::State &state)
{
    Rig rig(500, 200, 100);
    AddDeviceSheet sheet(*rig.store);
    sheet.show();
    rig.announce(rig.announced);
    Rig::settle(sheet);
    // Leaves out Hub 199, which is announced but not among the saved devices.
    const QList<BonjourResult> fewer = rig.announced.mid(0, 199);
    bool gone = false;
    for (auto _ : state) {
        // The first pass removes the device and the second brings it back, so the result averages
        // both directions.
        gone = !gone;
        const double start = BenchTarget::threadCpuSeconds();
        rig.announce(gone ? fewer : rig.announced);
        Rig::settle(sheet);
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
    }
}
BENCHMARK(oneDeviceComesOrGoes)->UseManualTime()->Unit(benchmark::kMillisecond);

void receipt50OnAStatusChange(benchmark::State &state)
{
    Rig rig(0, 0, 0);
    AddDeviceFlow flow;
    QList<RouterConnection> landed;
    for (int i = 0; i < 50; ++i) {
        RouterConnection entry;
        entry.name = QStringLiteral("Hub %1").arg(i);
        entry.host = QStringLiteral("10.2.0.%1").arg(i);
        landed.append(entry);
    }
    // The devices are in the store and recorded in the flow before the receipt is built, so it
    // opens with all 50. The same list later serves to look up their controllers.
    rig.store->add(landed, ConnectionStore::SelectAdded::no);
    flow.record(landed, AddDeviceFlow::Origin::door);
    AddDeviceReceipt receipt(*rig.store, flow);
    receipt.resize(600, 720);
    receipt.show();
    Rig::settle(receipt);
    int next = 0;
    for (auto _ : state) {
        // The passes go round the 50 devices, with pass 50 back at Hub 0. The controller is looked
        // up before the clock starts.
        RouterController *controller = rig.store->controller(landed.at(next++ % 50));
        const double start = BenchTarget::threadCpuSeconds();
        // The signal is emitted directly with no change to the controller's state, so the time
        // covers what its listeners do and what follows from that.
        Q_EMIT controller->changed();
        Rig::follow();
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
    }
}
BENCHMARK(receipt50OnAStatusChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// A unit answering changes one row's identity line; the whole receipt is recomputed.
void receipt50OnAnAnswer(benchmark::State &state)
{
    Rig rig(0, 0, 0);
    AddDeviceFlow flow;
    QList<RouterConnection> landed;
    for (int i = 0; i < 50; ++i) {
        RouterConnection entry;
        entry.name = QStringLiteral("Hub %1").arg(i);
        entry.host = QStringLiteral("10.2.0.%1").arg(i);
        landed.append(entry);
    }
    rig.store->add(landed, ConnectionStore::SelectAdded::no);
    flow.record(landed, AddDeviceFlow::Origin::door);
    AddDeviceReceipt receipt(*rig.store, flow);
    receipt.resize(600, 720);
    receipt.show();
    Rig::settle(receipt);
    int next = 0;
    for (auto _ : state) {
        // The row repeats after 50 passes, but the id and name below use the full count. Pass 50
        // gives the first device videohub-uid:50 in place of videohub-uid:0, so each answer is
        // new.
        const RouterConnection &entry = landed.at(next % 50);
        const double start = BenchTarget::threadCpuSeconds();
        // The store's own handling of the answer is inside the measured time, unlike in the status
        // benchmark, where only a signal is sent.
        rig.store->noteHardwareID(QStringLiteral("videohub-uid:%1").arg(next),
                                  QStringLiteral("Unit %1").arg(next), entry.id);
        Rig::follow();
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        ++next;
    }
}
BENCHMARK(receipt50OnAnAnswer)->UseManualTime()->Unit(benchmark::kMillisecond);

void rack200OnAnAnswer(benchmark::State &state)
{
    Rig rig(0, 0, 0);
    QList<RouterConnection> entries;
    for (int i = 0; i < 200; ++i) {
        RouterConnection entry;
        entry.name = QStringLiteral("Videohub %1").arg(i);
        entry.host = QStringLiteral("10.3.0.%1").arg(i);
        entries.append(entry);
    }
    rig.store->setConnections(entries);
    ConfirmRackSheet sheet(*rig.store);
    sheet.show();
    Rig::settle(sheet);
    // No number of passes is fixed, so this can run beyond 200 and the index below wraps. The id
    // keeps counting: pass 200 returns to the first entry with videohub-uid:200.
    int next = 0;
    for (auto _ : state) {
        const RouterConnection &entry = entries.at(next % 200);
        const double start = BenchTarget::threadCpuSeconds();
        rig.store->noteHardwareID(QStringLiteral("videohub-uid:%1").arg(next),
                                  QStringLiteral("Unit %1").arg(next), entry.id);
        Rig::follow();
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        ++next;
    }
}
BENCHMARK(rack200OnAnAnswer)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
