// Every device kind connected the way the application connects it (the registry dials it at
// launch), behind a peer that turns hostile once its session is up: it floods the driver with the
// worst its bounds allow (`HostileKinds.h`), well past every bound, then trickles, and never
// closes. The application's peak heap over the idle registry's, connect included, and the main
// thread's longest stall must stay within the kind's budget, for each kind and for all at once.
#include "BudgetTable.h"
#include "HostileKinds.h"
#include "StallMeter.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "offload/transfer/HeapRise.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

namespace {

using HostileKinds::Device;
using HostileKinds::Row;

constexpr qint64 trickleBytes = 4096;

// Sessions the error ledger records as dropped or failed to connect, all devices together.
qint64 drops()
{
    qint64 count = 0;
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200))
        if (row.category == QStringLiteral("device") &&
            (row.code == QStringLiteral("session.dropped") || row.code == QStringLiteral("connect.failed")))
            count += row.count;
    return count;
}

// The registry in a private folder on fake time, connecting its devices at launch.
class HostileDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        DriverRegistry::registerAll();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), true);
    }

    void TearDown() override
    {
        registry.reset();
        LoopbackWire::settle();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    QList<RouterController *> launchAll(const QList<RouterConnection> &records)
    {
        QJsonArray list;
        for (const RouterConnection &record : records)
            list.append(record.toJson());
        QSaveFile file(folder.filePath(QStringLiteral("connections.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(list).toJson());
        file.commit();
        registry = std::make_unique<ConnectionStore>(folder.path());
        registry->autoConnectOnLaunch(false);
        QList<RouterController *> controllers;
        for (const RouterConnection &record : registry->connections())
            controllers.append(registry->controller(record));
        return controllers;
    }

    // Starts every row's device and connects it; the devices in the rows' order.
    std::vector<Device> connectAll(const std::vector<Row> &chosen)
    {
        std::vector<Device> devices;
        QList<RouterConnection> records;
        // Counted before anything is measured: counting makes a cycle of each flood's chunks.
        bursts_.clear();
        for (const Row &row : chosen)
            bursts_.push_back(row.burst());
        for (const Row &row : chosen) {
            devices.push_back(row.start());
            RouterConnection record =
                RouterTestSupport::loopbackRecord(row.kind, row.vendor, devices.back().peer->port());
            row.configure(record);
            if (devices.back().place)
                devices.back().place(record);
            records.append(record);
        }
        const QList<RouterController *> controllers = launchAll(records);
        // What the devices make the application hold and stall is counted from before they connect:
        // what a kind reads only as it connects (a parameter list, a whole first dump) counts too.
        dropsBefore_ = drops();
        heap_ = std::make_unique<HeapRise>();
        stalls_ = std::make_unique<StallMeter>();
        // Fine steps: an HTTP kind connects with dozens of requests one after another, each
        // passing its gate's thread, and each step of fake time may cost one of them a turn.
        const bool connected = HostileKinds::runAnswered(
            clock, devices,
            [&] {
                return std::all_of(controllers.begin(), controllers.end(),
                                   [](RouterController *controller) { return controller->isConnected(); });
            },
            8000, 10);
        EXPECT_TRUE(connected) << "not every device connected";
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].prime)
                devices[i].prime(*controllers[qsizetype(i)]);
        return devices;
    }

    struct Measure {
        qint64 heldBytes;
        qint64 stallMs;
    };

    // Floods from every device at once until each has sent its all, and what it sent is read.
    Measure flood(const std::vector<Row> &chosen, std::vector<Device> &devices)
    {
        for (size_t i = 0; i < chosen.size(); ++i)
            devices[i].peer->flood(chosen[i].flood, bursts_[i], trickleBytes);
        const bool sent = HostileKinds::runAnswered(
            clock, devices,
            [&] {
                return std::all_of(devices.begin(), devices.end(),
                                   [](const Device &device) { return device.peer->sentAll(); });
            },
            600'000, 10);
        EXPECT_TRUE(sent) << "a driver stopped reading its device";
        // What is still on its way is read, too.
        HostileKinds::runAnswered(
            clock, devices, [] { return false; }, 1000, 50);
        // A device that stays within every bound stays in use: no session was dropped for it.
        EXPECT_EQ(drops() - dropsBefore_, 0) << "a session was dropped during the flood";
        return Measure{heap_->rise(), stalls_->longestMs()};
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    std::unique_ptr<ConnectionStore> registry;
    qint64 dropsBefore_ = 0;
    std::vector<qint64> bursts_;
    std::unique_ptr<HeapRise> heap_;
    std::unique_ptr<StallMeter> stalls_;
};

class HostileDevice : public HostileDevices, public ::testing::WithParamInterface<Row> { };

void report(const char *kind, qint64 heldBytes, qint64 stallMs, qint64 heldBudgetMB, qint64 stallBudgetMs)
{
    std::cout << "[hostile] " << kind << ": held " << double(heldBytes) / BudgetTable::mb << " MB of "
              << heldBudgetMB << " MB, longest stall " << stallMs << " ms of " << stallBudgetMs << " ms\n";
}

} // namespace

TEST_P(HostileDevice, HoldsAndStallsWithinItsBudget)
{
    const Row &row = GetParam();
    const BudgetTable::Entry *entry = BudgetTable::find(row.kind);
    ASSERT_NE(entry, nullptr) << "the table has no row for " << row.kind;
    // One copy of the row, made before anything is measured: a row's tables may be long.
    const std::vector<Row> chosen{row};
    std::vector<Device> devices = connectAll(chosen);
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood(chosen, devices);
    report(row.kind, measured.heldBytes, measured.stallMs, entry->heldMB, entry->stallMs);
    EXPECT_LE(measured.heldBytes, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, entry->stallMs));
}

TEST_F(HostileDevices, AllAtOnceHoldAndStallWithinTheirBudget)
{
    const std::vector<Row> &all = HostileKinds::rows();
    std::vector<Device> devices = connectAll(all);
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood(all, devices);
    report("all at once", measured.heldBytes, measured.stallMs, BudgetTable::allHeldMB,
           BudgetTable::allStallMs);
    EXPECT_LE(measured.heldBytes, BudgetTable::allHeldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, BudgetTable::allStallMs));
}

namespace {

std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name = info.param.kind;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryKind, HostileDevice, ::testing::ValuesIn(HostileKinds::rows()), rowName);

// Every device type the driver factory makes a driver for is flooded by a row, its own or that of a
// type the same driver serves the same way, or says why none floods it; and every row has its
// budget. A type added without a row fails here.
TEST(HostileKindsTable, EveryTypeTheFactoryKnowsHasARowAndEveryRowABudget)
{
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        const HostileKinds::Row *row = HostileKinds::rowFor(vendor);
        EXPECT_TRUE(row || HostileKinds::notFlooded(vendor))
            << RouterVendors::rawValue(vendor).toStdString() << " has no hostile row";
        EXPECT_FALSE(row && HostileKinds::notFlooded(vendor))
            << RouterVendors::rawValue(vendor).toStdString() << " is flooded and said not to be";
    }
    for (const HostileKinds::Row &row : HostileKinds::rows())
        EXPECT_NE(BudgetTable::find(row.kind), nullptr) << "the budget table has no row for " << row.kind;
}

// Every row names its parser's table of what it keeps from its peer, or says why it keeps
// nothing, and its flood sends every value of that table at the first port and the last it is
// kept for, numbered as the peer numbers them. A row added without either fails here, and a value a parser
// declares tomorrow is flooded by the table it is declared in.
TEST(HostileKindsTable, EveryRowNamesWhatItsParserKeepsAndFloodsEachOfIt)
{
    for (const Row &row : HostileKinds::rows()) {
        const bool declares = row.kept && !row.kept->kinds.empty();
        EXPECT_NE(declares, row.keepsNothing != nullptr)
            << row.kind << " must name what its parser keeps, or say why it keeps nothing, and not both";
        if (!declares)
            continue;
        // The kept values' own chunks, apart from the row's shapes, which may name the same ports.
        QByteArray cycle;
        for (qint64 slice = 0; slice < row.kept->cycle(); ++slice)
            cycle += (*row.kept)(slice, 0);
        for (const KeptValue &kind : row.kept->kinds)
            for (const int port : {kind.first, kind.last()}) {
                // The device's text up to where the value starts.
                const QByteArray marked = row.kept->line(HostileKinds::KeptFlood::key(kind, port),
                                                         QByteArray(kind.shape).replace("%1", "\x01"));
                EXPECT_TRUE(cycle.contains(marked.left(marked.indexOf('\x01'))))
                    << row.kind << " floods no " << kind.key << " at port " << port;
            }
    }
}

// Every row floods its parser's dispatch table, or says why its driver dispatches on no name its
// peer sends. Every name of the table, read from the parser's own table, is in the row's flood
// with every number of each field that names a part of the device, cut from the flood's cycle as
// the kind's reader cuts it. A row added without a table, or whose flood leaves out a name its
// parser handles, fails here.
TEST(HostileKindsTable, EveryRowFloodsEveryNameItsParserDispatchesOnWithEveryNumber)
{
    for (const Row &row : HostileKinds::rows()) {
        if (!row.handled) {
            EXPECT_TRUE(row.noDispatch) << row.kind << " must flood its parser's dispatch table, or say why "
                                        << "its driver has none";
            continue;
        }
        EXPECT_FALSE(row.noDispatch) << row.kind
                                     << " floods its parser's dispatch table and says it has none";
        ASSERT_TRUE(row.dispatch) << row.kind << " has a dispatch table but floods none of it";
        for (const QByteArray &away : row.turnsAway)
            EXPECT_TRUE(row.handled().contains(away))
                << row.kind << " leaves out " << away.toStdString() << ", which its parser does not handle";
        const HostileKinds::DispatchFlood &dispatch = *row.dispatch;
        // An HTTP kind's gate answers each request with the next chunk of its table's flood.
        QSet<QByteArray> sent;
        for (qint64 chunk = 0; chunk < (row.answered ? dispatch.cycle() : row.cycle); ++chunk)
            for (const QByteArray &message :
                 dispatch.split(row.answered ? dispatch(chunk, 0) : row.flood(chunk)))
                sent.insert(message);
        for (const QByteArray &handled : row.handled()) {
            if (row.turnsAway.contains(handled))
                continue;
            const auto named = std::ranges::find(dispatch.names, handled, &HostileKinds::DispatchName::name);
            if (named == dispatch.names.end()) {
                ADD_FAILURE() << row.kind << " floods no " << handled.toStdString();
                continue;
            }
            const size_t at = size_t(named - dispatch.names.begin());
            for (qint64 index = 0; index < dispatch.plans[at].combinations; ++index)
                if (!sent.contains(dispatch.message(*named, dispatch.combination(at, index), 0))) {
                    ADD_FAILURE() << row.kind << " floods " << handled.toStdString()
                                  << " without every number of its fields";
                    break;
                }
        }
    }
}
