// Every device kind flooding the real application with its panel shown: the same worst input its
// bounds allow that the engine's check sends (`hostile/HostileKinds.h`), read, published and drawn
// by the window the executable builds. The heap over what the shown panel held before and the main
// thread's longest stall stay within the kind's budget and what its panel may hold beside it.
#include "HostileAppRig.h"

#include "hostile/HostileKinds.h"

namespace {

using HostileKinds::Device;
using HostileKinds::Row;

class EveryKindShown : public HostileApp, public ::testing::WithParamInterface<Row> { };

std::string kindName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name = info.param.kind;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

TEST_P(EveryKindShown, FloodingItsShownPanelStaysWithinItsBudget)
{
    const Row &row = GetParam();
    // Counted before anything is measured: counting makes a cycle of the flood's chunks.
    const qint64 burst = row.burst();
    std::vector<Device> devices;
    devices.push_back(row.start());
    Device &device = devices.back();
    RouterConnection record =
        RouterTestSupport::loopbackRecord(QString::fromLatin1(row.kind), row.vendor, device.peer->port());
    row.configure(record);
    if (device.place)
        device.place(record);
    launchWith({record});
    ASSERT_TRUE(HostileKinds::runAnswered(
        clock, devices, [&] { return store().controller(record)->isConnected(); }, 20000, 10))
        << "the device did not connect";
    click(record.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    EXPECT_STREQ(panel()->panel()->metaObject()->className(), row.panel);
    settle();
    if (device.prime)
        device.prime(*store().controller(record));
    HeapRise heap;
    StallMeter stalls;
    device.peer->flood(row.flood, burst, trickleBytes);
    EXPECT_TRUE(HostileKinds::runAnswered(
        clock, devices, [&] { return device.peer->sentAll(); }, 600'000, 10))
        << "the application stopped reading its device";
    HostileKinds::runAnswered(
        clock, devices, [] { return false; }, 1000, 50);
    expectWithin(row.kind, record, Measure{heap.rise(), stalls.longestMs()});
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryKindShown, ::testing::ValuesIn(HostileKinds::rows()), kindName);
