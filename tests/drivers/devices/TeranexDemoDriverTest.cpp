// The simulated converter: its starting state, clamped writes, direct audio routes, and the
// end of everything after a disconnect.
#include "drivers/devices/TeranexDemoDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;
using TestSupport::run;

TEST(TeranexDemoDriver, StartsFromItsSeedAndRoutesDirectly)
{
    TeranexDemoDriver demo(
        RouterTestSupport::loopbackRecord(QStringLiteral("Demo"), RouterVendor::simulator, 0));
    QSignalSpy spy(&demo, &RouterDriver::event);
    run(demo.connect());
    // A connect gives exactly three events: the status text, the connected state and the whole
    // seeded configuration.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(eventsOf<DriverEvent::Status>(spy).front().text,
              QStringLiteral("Starting the demo converter…"));
    const RouterState state = eventsOf<DriverEvent::Connected>(spy).front().state;
    EXPECT_EQ(state.model, QStringLiteral("Teranex AV2 (demo)"));
    // Output 15 starts on source 15, counted from 0. The setting below says the same as AudioOut15
    // on AudioIn16, because outputs are numbered from 0 in the text and inputs from 1.
    EXPECT_EQ(state.source(15, 0), 15);
    const auto seeded = eventsOf<DriverEvent::ConfigurationChanged>(spy).front().changes;
    EXPECT_EQ(seeded.size(), 78);
    EXPECT_EQ(seeded.value(QStringLiteral("AUDIO/AudioOut15")), QStringLiteral("AudioIn16"));

    // The arguments are source, destination and level, while the event lists level, destination
    // and source. Source 5 on destination 2 therefore comes back as {0, 2, 5}.
    ASSERT_TRUE(run(demo.take(5, 2, 0)));
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>(spy).back(), (DriverEvent::RouteChanged{0, 2, 5}));
    run(demo.connect());
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(spy).back().state.source(2, 0), 2)
        << "a new connect starts over";

    // Both kinds of write must fail with the same error once the connection has ended.
    run(demo.disconnect());
    EXPECT_EQ(run(demo.takeAll({Route{0, 1, 1}})).error(), DriverError::notConnected());
    EXPECT_EQ(
        run(demo.setConfiguration({{QStringLiteral("GENLOCK/Type"), QStringLiteral("Internal")}})).error(),
        DriverError::notConnected());
}

TEST(TeranexDemoDriver, ClampsControlsAndEchoesWrites)
{
    TeranexDemoDriver demo(
        RouterTestSupport::loopbackRecord(QStringLiteral("Demo"), RouterVendor::simulator, 0));
    QSignalSpy spy(&demo, &RouterDriver::event);
    run(demo.connect());
    spy.clear();
    // Whole numbers are held to each control's range: 500 becomes 200, -180 becomes -179 and 9
    // becomes 6. Fractions are cut toward zero, so -3.9 gives -3. A text that is no number, and a
    // key without a known control, pass unchanged. The last key has no block and is left out
    // without failing the others.
    ASSERT_TRUE(run(demo.setConfiguration({{"VIDEO PROC AMP/RY", "500"},
                                           {"VIDEO PROC AMP/Hue", "-180"},
                                           {"VIDEO PROC AMP/Gain", "-3.9"},
                                           {"VIDEO PROC AMP/Sharp", "high"},
                                           {"NOISE REDUCTION/Bias", "9"},
                                           {"VIDEO ADJUST/Luma high", "2000"},
                                           {"Gain", "1"}})));
    const auto echo = eventsOf<DriverEvent::ConfigurationChanged>(spy);
    // All settings of one call come back in a single event.
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo.front().changes,
              (QMap<QString, QString>{{"VIDEO PROC AMP/RY", "200"},
                                      {"VIDEO PROC AMP/Hue", "-179"},
                                      {"VIDEO PROC AMP/Gain", "-3"},
                                      {"VIDEO PROC AMP/Sharp", "high"},
                                      {"NOISE REDUCTION/Bias", "6"},
                                      {"VIDEO ADJUST/Luma high", "2000"}}));
    EXPECT_EQ(TeranexDemoDriver::clamp("VIDEO PROC AMP", "Gain", "12.7"), QStringLiteral("12"));
    spy.clear();
    // With nothing left to write the call still succeeds, but no empty change is sent.
    ASSERT_TRUE(run(demo.setConfiguration({{"Gain", "1"}})));
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
