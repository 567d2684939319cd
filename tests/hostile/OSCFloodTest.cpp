// The OSC listener against senders on this computer (whom it takes commands from) that flood it,
// each datagram from the next of many ports, with routes to outputs and commands for devices that
// are not there, subscriptions for ever new ports and overlong names: what it holds and how long it stalls
// the main thread stay within OSC's budget.
#include "BudgetTable.h"
#include "HostileSender.h"
#include "StallMeter.h"

#include "drivers/router/RouterTestSupport.h"
#include "offload/transfer/HeapRise.h"
#include "osc/OSCFixture.h"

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
    std::cout << "[hostile] OSC: held " << double(held) / BudgetTable::mb << " MB of " << entry->heldMB
              << " MB, longest stall " << stall << " ms of " << entry->stallMs << " ms; accepted "
              << server.acceptedCount() << ", refused " << server.refusedCount() << "\n";
    EXPECT_TRUE(sent);
    EXPECT_GT(server.acceptedCount() + server.refusedCount(), 0) << "the flood never reached the listener";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_LE(stall, entry->stallMs);
}
