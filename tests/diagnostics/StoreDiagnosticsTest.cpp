/*
 * Checks the sections that StoreDiagnostics builds from a ConnectionStore for devices, capture
 * cards and media. The first test uses the registered drivers, opens a simulated device and then
 * goes through a DiagnosticsCollector. The others use ScriptedStore, which swaps in scripted
 * drivers so that a device reports exactly the settings a test passes. Devices are labelled by
 * their place in the store's list, so index 0 in a test appears as "Device 1" in a section.
 */
#include "diagnostics/StoreDiagnostics.h"
#include "control/RouterController.h"
#include "control/ScriptedDriver.h"
#include "core/DriverFactory.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/FeedbackSecrets.h"
#include "diagnostics/Redactor.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

RouterConnection device(RouterVendor vendor, const QString &name)
{
    RouterConnection connection;
    connection.vendor = vendor;
    connection.name = name;
    connection.host = QStringLiteral("10.1.1.") + QString::number(int(vendor));
    return connection;
}

// Gives the item keys in section order. The section must have items, as the optional is read
// without a check; one that carries just a note won't do.
QStringList keys(const DiagnosticSection &section)
{
    QStringList list;
    for (const auto &item : *section.items)
        list.append(item.key);
    return list;
}

} // namespace

TEST(StoreDiagnosticsTest, ThreeDevicesOfWhichOneIsOpened)
{
    DriverRegistry::registerAll();
    QTemporaryDir folder;
    // Held by pointer so that the test can destroy the store near its end while the collector
    // lives on.
    auto store = std::make_unique<ConnectionStore>(folder.path());
    const RouterConnection demo = store->connections().value(0); // a new registry's simulated device
    // Empties the list, so demo has to be copied out before this. The three sections treat an
    // empty store differently: devices gives a note, capture an item saying "none attached", and
    // media no section at all.
    store->remove(store->connections());
    EXPECT_EQ(StoreDiagnostics::devices(store.get())->note, QStringLiteral("No devices have been added."));
    EXPECT_EQ(StoreDiagnostics::capture(store.get())->items->value(1).value, QStringLiteral("none attached"));
    EXPECT_FALSE(StoreDiagnostics::media(store.get()));
    // Erases count even with no deck left in the list; none this session means no item.
    const auto erases = StoreDiagnostics::media(store.get(), {3, 1});
    ASSERT_TRUE(erases.has_value());
    ASSERT_EQ(erases->items->size(), 1);
    EXPECT_EQ(erases->items->at(0).key, QStringLiteral("Erases"));
    EXPECT_EQ(erases->items->at(0).value, QStringLiteral("3 this session, 1 running"));

    // The simulated device goes in the middle so that a wrong offset in the numbering shows up on
    // either side of it.
    const QList<RouterConnection> three{device(RouterVendor::blackmagicHyperDeck, QStringLiteral("Deck A")),
                                        demo,
                                        device(RouterVendor::blackmagicCapture, QStringLiteral("Card"))};
    for (const RouterConnection &connection : three)
        store->add(connection);
    RouterController *opened = store->controller(store->connections()[1]);
    // Set up before connect() so that a signal sent during that call is recorded.
    QSignalSpy changed(opened, &RouterController::changed);
    opened->connect();
    // Waits at most 50 times 200 ms, about ten seconds. A changed signal ends a wait early but may
    // announce something else, so the state is asked again each time.
    for (int i = 0; i < 50 && !opened->isConnected(); ++i)
        changed.wait(200);
    ASSERT_TRUE(opened->isConnected()) << opened->lastError().value_or(QStringLiteral("-")).toStdString()
                                       << " " << opened->status().spokenDescription(true).toStdString();

    const auto devices = StoreDiagnostics::devices(store.get());
    ASSERT_TRUE(devices.has_value());
    // "Total" comes first, which puts the first device at item 1 and the opened one at item 2.
    EXPECT_EQ(keys(*devices),
              (QStringList{QStringLiteral("Total"), FeedbackSecrets::pseudonym(0, three[0].vendor),
                           FeedbackSecrets::pseudonym(1, three[1].vendor),
                           FeedbackSecrets::pseudonym(2, three[2].vendor)}));
    EXPECT_EQ(devices->items->at(0).value, QStringLiteral("3 devices, 1 online"));
    EXPECT_TRUE(devices->items->at(1).value.endsWith(u"not opened this session"));
    EXPECT_TRUE(devices->items->at(2).value.contains(QStringLiteral(" \u00B7 demo \u00B7 online")));
    const auto capture = StoreDiagnostics::capture(store.get());
    // The card keeps its number from the whole device list: it is the first card but still "Device
    // 3".
    EXPECT_EQ(capture->items->at(1).key,
              QStringLiteral("Device 3 (") + RouterVendors::shortName(three[2].vendor) + u')');

    // Through the collector: values redacted, and nothing once the store is gone.
    DiagnosticsCollector collector;
    StoreDiagnostics::registerProviders(store.get(), collector);
    DiagnosticsRequest request;
    // "online" is given as a secret because it is known to occur in the total. Its disappearance
    // from "3 devices, 1 online" shows that section values pass through the request's redactor.
    request.redactor = std::make_shared<const Redactor>(Redactor::Secrets{{QStringLiteral("online")}, {}});
    DiagnosticsBundle bundle = TestSupport::run(collector.collect(request));
    ASSERT_EQ(bundle.sections.size(), 2);
    EXPECT_EQ(bundle.sections[0].items->at(0).value, QStringLiteral("3 devices, 1 [redacted]"));
    // The providers stay registered after this. They must notice that the store is gone and give
    // no section.
    store.reset();
    bundle = TestSupport::run(collector.collect(request));
    EXPECT_TRUE(bundle.sections.isEmpty());
}

namespace {

// Devices whose drivers are scripted: an opened one reports exactly the settings the test gives.
class ScriptedStore {
public:
    // The path comes from folder, so folder has to be declared before store: members are built in
    // that order, whatever the initializer list says.
    ScriptedStore()
        : store(folder.path())
    {
        Clock::install(&clock);
        // The regular drivers are registered first and the scripted ones afterwards, as
        // registering in the other order would put the regular ones back in place.
        DriverRegistry::registerAll();
        store.remove(store.connections());
        for (RouterVendor vendor : vendors) {
            // The factory is keyed by driver type, which is worked out from a connection; a probe
            // with nothing but its vendor set is enough for that.
            RouterConnection probe;
            probe.vendor = vendor;
            DriverFactory::registerDriver(DriverFactory::driverType(probe), [](const RouterConnection &) {
                return std::make_unique<ScriptedDriver>();
            });
        }
    }
    // Clock and driver table are shared by the whole process. This body runs before the members
    // are destroyed, so the clock is uninstalled while it still exists, and later tests find the
    // regular drivers again.
    ~ScriptedStore()
    {
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }

    void add(RouterVendor vendor)
    {
        store.add(device(vendor, QStringLiteral("Unit ") + QString::number(++added)));
    }

    // Opens the device at `index` and has it report `settings`.
    void open(int index, const QMap<QString, QString> &settings)
    {
        // The index counts from 0 in the order of add(), so open(4, ...) reports for what the
        // sections call "Device 5".
        RouterController *controller = store.controller(store.connections()[index]);
        controller->connect();
        QCoreApplication::processEvents();
        // The cast is unchecked and holds for the types listed in vendors alone, whose factories
        // make a ScriptedDriver. Events are processed first so that connecting can get as far as
        // having a driver.
        auto *driver = static_cast<ScriptedDriver *>(controller->driver());
        driver->say(DriverEvent::Connected{});
        driver->say(DriverEvent::ConfigurationChanged{settings});
        QCoreApplication::processEvents();
        // Reported settings reach the device's configuration in batches.
        clock.advance(1000);
        QCoreApplication::processEvents();
    }

    FakeClock clock;
    QTemporaryDir folder;
    ConnectionStore store;
    int added = 0;
    // A test that opens a device of another type has to add it here, or open() would cast a driver
    // of the wrong class.
    static constexpr RouterVendor vendors[] = {RouterVendor::blackmagicHyperDeck, RouterVendor::ajaKiPro,
                                               RouterVendor::hyperDeckTransport,
                                               RouterVendor::blackmagicCapture};
};

// A missing key gives a text that names it, so a failed comparison shows which item was absent.
QString itemValue(const DiagnosticSection &section, const QString &key)
{
    for (const auto &item : *section.items) {
        if (item.key == key)
            return item.value;
    }
    return QStringLiteral("(no item %1)").arg(key);
}

} // namespace

TEST(StoreDiagnosticsTest, CaptureCardsShowTheirModelInputSignalLockAndStandards)
{
    ScriptedStore rig;
    // Four recorders come first so that the cards sit at indexes 4 to 7 and have to show as Device
    // 5 to 8, not 1 to 4.
    for (int i = 0; i < 4; ++i)
        rig.add(RouterVendor::blackmagicHyperDeck);
    for (int i = 0; i < 4; ++i)
        rig.add(RouterVendor::blackmagicCapture);
    // Longer than the section allows: the expected row has 160 of the 300 characters followed by
    // the separator, and the loop checks that no run of 161 gets through.
    const QString standards(300, u'x');
    rig.open(4,
             {{"Model name", "DeckLink Duo 2"},
              {"Video input", "SDI"},
              {"Signal locked", "true"},
              {"Video outputs", "2"},
              {"Available standards", standards}});
    // Lock is recognised by the exact text "true"; "True" counts as no lock. The next card reports
    // no such setting at all and must not mention a signal.
    rig.open(5, {{"Signal locked", "True"}});
    rig.open(6, {{"Model name", "DeckLink Mini"}});
    const auto section = StoreDiagnostics::capture(&rig.store);
    ASSERT_TRUE(section.has_value());
    const QString card =
        QStringLiteral(" (") + RouterVendors::shortName(RouterVendor::blackmagicCapture) + u')';
    struct Row {
        int number;
        QString starts;
    };
    const Row rows[] = {
        {5,
         QStringLiteral(
             "DeckLink Duo 2 \u00B7 input SDI \u00B7 signal locked \u00B7 outputs 2 \u00B7 standards ") +
             standards.left(160) + QStringLiteral(" \u00B7 ")},
        {6, QStringLiteral("no signal lock \u00B7 ")},
        {7, QStringLiteral("DeckLink Mini \u00B7 ")},
        {8, QStringLiteral("not opened this session")},
    };
    // Compares how each value starts, because an opened card's value goes on after the expected
    // parts.
    for (const Row &row : rows) {
        const QString value = itemValue(*section, QStringLiteral("Device %1").arg(row.number) + card);
        EXPECT_TRUE(value.startsWith(row.starts)) << row.number << ": " << value.toStdString();
        EXPECT_FALSE(value.contains(standards.left(161))) << row.number;
    }
    EXPECT_FALSE(itemValue(*section, QStringLiteral("Device 7") + card).contains(u"signal"));
}

TEST(StoreDiagnosticsTest, MediaCountsRecorderStatesAndDescribesTransfers)
{
    ScriptedStore rig;
    for (RouterVendor vendor : {RouterVendor::blackmagicHyperDeck, RouterVendor::ajaKiPro,
                                RouterVendor::blackmagicHyperDeck, RouterVendor::blackmagicHyperDeck,
                                RouterVendor::hyperDeckTransport, RouterVendor::hyperDeckTransport})
        rig.add(vendor);
    rig.open(0, {{"transport.status", "record"}});
    // An empty status is counted, but as "not reported".
    rig.open(1, {{"transport.status", ""}});
    rig.open(2, {{"transport.status", "record"}});
    // Device 4, a HyperDeck never opened, is not counted.
    rig.open(4, {{"xfer.files done", "many"}, {"xfer.speed", "0"}});
    // Covers odd number texts as well: "+3" reads as 3, and "-" for the total bytes reads as 0.
    rig.open(5,
             {{"xfer.state", "copying"},
              {"xfer.files done", "+3"},
              {"xfer.files total", "12"},
              {"xfer.bytes done", "1500000"},
              {"xfer.bytes total", "-"},
              {"xfer.files failed", "2"},
              {"xfer.speed", "2500000"},
              {"xfer.server kind badge", "FTP"},
              {"xfer.link warning", "slow link"}});
    const auto media = StoreDiagnostics::media(&rig.store);
    ASSERT_TRUE(media.has_value());
    const QString transport = RouterVendors::shortName(RouterVendor::hyperDeckTransport);
    // The opened recorders share one item, while each transfer has its own, numbered by its place
    // in the list.
    EXPECT_EQ(keys(*media),
              (QStringList{QStringLiteral("Recorders"), QStringLiteral("Device 5 (%1)").arg(transport),
                           QStringLiteral("Device 6 (%1)").arg(transport)}));
    EXPECT_EQ(media->items->at(0).value.toStdString(), "2 HyperDeck record, 1 Ki Pro not reported");
    const QString dot = QStringLiteral(" \u00B7 ");
    // The text for zero bytes is taken from Qt and not written out. Sizes use SI units, so 1500000
    // bytes make "1.5 MB" and not the smaller figure that units of 1024 would give.
    const QString none = QLocale::c().formattedDataSize(0, 1, QLocale::DataSizeSIFormat);
    // "many" is not a number and counts as 0. A speed of 0 and the settings that were not reported
    // leave no part behind, except the state, which is shown as unknown.
    EXPECT_EQ(
        media->items->at(1).value,
        QStringList({QStringLiteral("state unknown"), QStringLiteral("0 of 0 clips"), none + u" of " + none})
            .join(dot));
    EXPECT_EQ(media->items->at(2).value,
              QStringList({QStringLiteral("state copying"), QStringLiteral("3 of 12 clips"),
                           QStringLiteral("1.5 MB of ") + none, QStringLiteral("2 failed"),
                           QStringLiteral("2.5 MB/s"), QStringLiteral("to a FTP server"),
                           QStringLiteral("link: slow link")})
                  .join(dot));
}
