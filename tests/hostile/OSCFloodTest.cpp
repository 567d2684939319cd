// The OSC listener against senders on this computer (whom it takes commands from) that flood it,
// each datagram from the next of many ports, with routes to outputs and commands for devices that
// are not there, subscriptions for ever new ports and overlong names, or with routes it carries out
// on a router: what it holds and how long it stalls the main thread stay within OSC's budget.
#include "BudgetTable.h"
#include "HostileSender.h"
#include "StallMeter.h"

#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "offload/transfer/HeapRise.h"
#include "osc/OSCFixture.h"
#include "osc/OSCRouteLimit.h"

#include <QTemporaryDir>

#include <iostream>

namespace {

using A = OSCArgument;

QByteArray oscFlood(qint64 index)
{
    switch (index % 4) {
    case 0:
        return OSCCodec::encode({QStringLiteral("/vantrel/main_router/route"),
                                 {A::int32(qint32(index % 8192 + 100)), A::int32(1)}});
    case 1:
        return OSCCodec::encode({QStringLiteral("/vantrel/flood_%1/take").arg(index), {}});
    case 2:
        return OSCCodec::encode(
            {QStringLiteral("/vantrel/subscribe"), {A::int32(qint32(1024 + index % 60000))}});
    default:
        return OSCCodec::encode(
            {QStringLiteral("/vantrel/main_router/name"), {A::string(QString(200, u'n'))}});
    }
}

class OSCFlood : public OSCTest::ServerFixture { };

void report(const char *what, qint64 held, qint64 stall, const BudgetTable::Entry &entry,
            const OSCServer &server)
{
    std::cout << "[hostile] " << what << ": held " << double(held) / BudgetTable::mb << " MB of "
              << entry.heldMB << " MB, longest stall " << stall << " ms of " << entry.stallMs
              << " ms; accepted " << server.acceptedCount() << ", refused " << server.refusedCount() << "\n";
}

// A router that an operator's controller drives through the listener: a Videohub on loopback,
// connected through the registry, that carries out every route and reports it back.
class OSCRouteFlood : public ::testing::Test {
public:
    static constexpr int ports = 64;

protected:
    void SetUp() override
    {
        DriverRegistry::registerAll();
        Clock::install(&clock);
        hub.inputs = ports;
        hub.outputs = ports;
        for (int port = 0; port < ports; ++port) {
            hub.routing[port] = port;
            hub.locks[port] = 'U';
        }
        const RouterConnection record = RouterTestSupport::loopbackRecord(
            QStringLiteral("Main Router"), RouterVendor::blackmagicVideohub, hub.port());
        ASSERT_NO_FATAL_FAILURE(OSCTest::saveList(folder, {record}));
        store = std::make_unique<ConnectionStore>(folder.path());
        server.setStore(store.get());
        RegistryServices::shared().osc = &server;
        controller = store->controller(store->connections().first());
        controller->connect();
        ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] { return controller->isConnected(); }));
        port = OSCTest::startOnOwnPort(server);
        ASSERT_EQ(server.phase().kind, OSCServer::Phase::Kind::listening) << qPrintable(server.phase().text);
    }

    void TearDown() override
    {
        server.stop();
        RegistryServices::shared().osc = nullptr;
        server.setStore(nullptr);
        store.reset();
        Clock::install(nullptr);
    }

    FakeClock clock;
    QTemporaryDir folder;
    VideohubFixture hub;
    std::unique_ptr<ConnectionStore> store;
    RouterController *controller = nullptr;
    OSCServer server;
    quint16 port = 0;
};

// Every output in turn, from the next input on each pass, so that every route changes a crosspoint.
QByteArray routeFlood(qint64 index)
{
    const qint64 output = index % OSCRouteFlood::ports;
    const qint64 input = (output + index / OSCRouteFlood::ports) % OSCRouteFlood::ports;
    return OSCCodec::encode({QStringLiteral("/vantrel/main_router/route"),
                             {A::int32(qint32(output + 1)), A::int32(qint32(input + 1))}});
}

} // namespace

TEST_F(OSCFlood, HoldsAndStallsWithinItsBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("OSC");
    ASSERT_NE(entry, nullptr);
    HeapRise heap;
    StallMeter stalls;
    HostileSender sender(port, oscFlood, 16 * BudgetTable::mb);
    const bool sent = RouterTestSupport::runUntil(
        clock, [&] { return sender.sentAll(); }, 600'000, 10);
    RouterTestSupport::runUntil(
        clock, [] { return false; }, 1000, 50);
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report("OSC", held, stall, *entry, server);
    EXPECT_TRUE(sent);
    EXPECT_GT(server.acceptedCount() + server.refusedCount(), 0) << "the flood never reached the listener";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
}

// Routes the listener carries out, a 16 MB flood of them, as fast as the senders can send: what the
// router's controller and route log hold for them, and the main thread's longest stall, stay within
// OSC's budget; the route log and undo keep what they always keep, and the routes past the count
// are refused where the sender and the operator look.
TEST_F(OSCRouteFlood, CarriedOutRoutesHoldAndStallWithinTheBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("OSC");
    ASSERT_NE(entry, nullptr);
    HeapRise heap;
    StallMeter stalls;
    HostileSender sender(port, routeFlood, 16 * BudgetTable::mb);
    const bool sent = RouterTestSupport::runUntil(
        clock, [&] { return sender.sentAll(); }, 600'000, 10);
    // What is still on its way is carried out and echoed, too.
    RouterTestSupport::runUntil(
        clock, [] { return false; }, 1000, 50);
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report("OSC routes", held, stall, *entry, server);
    EXPECT_TRUE(sent);
    EXPECT_GE(server.acceptedCount(), OSCRouteLimit::maxRecent) << "the routes were not carried out";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
    EXPECT_EQ(controller->routeLog().total(), RouteLog::maxEntries);
    EXPECT_EQ(controller->undoStack().size(), RouterController::undoLimit);
    ASSERT_TRUE(server.lastHeard().has_value());
    EXPECT_TRUE(server.lastHeard()->refused);
    EXPECT_TRUE(server.lastHeard()->outcome.startsWith(u"Too many routes at once"))
        << qPrintable(server.lastHeard()->outcome);
}
