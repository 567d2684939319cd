/*
 * Exercises the demo SuperSource driver, which keeps its state in memory and publishes it as text
 * settings, through the same configuration keys a real device would get. Tests write JSON
 * documents under those keys, then read the driver's configuration map or count the events caught
 * by the spy. Time is faked, so an animated recall advances only when a test moves the clock. Only
 * the first test connects; the others show that writes and recalls work without it.
 */
#include "drivers/switcher/SuperSourceDemoDriver.h"
#include "core/Clock.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct SuperSourceDemoTest : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<SuperSourceDemoDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    // The clock goes in before the driver is built, and the spy is attached before any test acts,
    // so the first event is caught too.
    void SetUp() override
    {
        Clock::install(&clock);
        RouterConnection record;
        record.name = QStringLiteral("Demo SuperSource");
        driver = std::make_unique<SuperSourceDemoDriver>(record);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }

    // The driver goes first, while its clock is still installed. The clock is a member of this
    // fixture, so its pointer has to be withdrawn before the fixture is destroyed.
    void TearDown() override
    {
        driver.reset();
        Clock::install(nullptr);
    }

    // Takes the value as raw text, which lets tests send malformed documents; the overload below
    // serializes valid ones.
    std::expected<void, DriverError> set(const char *key, const QString &value)
    {
        return TestSupport::run(driver->setConfiguration({{QLatin1String(key), value}}));
    }

    std::expected<void, DriverError> set(const char *key, const QJsonObject &document)
    {
        return set(key, SuperSourceNumbers::compact(document));
    }

    QString box(int s, int b) const
    {
        return driver->config().value(QStringLiteral("ssrc.%1.box.%2").arg(s).arg(b));
    }

    // Counts since the start of the test, so callers compare against an earlier count or an
    // absolute total.
    size_t publications() const
    {
        return TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy).size();
    }
};

SuperSourceBox boxAt(qint64 x, std::optional<qint64> source = 1)
{
    SuperSourceBox b;
    b.enabled = true;
    b.source = source;
    b.x = x;
    return b;
}

} // namespace

TEST_F(SuperSourceDemoTest, ConnectPublishesSixteenKeysAroundTheState)
{
    TestSupport::run(driver->connect());
    // The settings are published on both sides of the Connected event; the full set of 16 is
    // checked on the second.
    ASSERT_EQ(spy->size(), 3);
    EXPECT_TRUE(std::holds_alternative<DriverEvent::ConfigurationChanged>(
        spy->at(0).at(0).value<RouterDriverEvent>()));
    const auto connected = std::get<DriverEvent::Connected>(spy->at(1).at(0).value<RouterDriverEvent>());
    EXPECT_EQ(connected.state.sources.size(), 10);
    EXPECT_TRUE(connected.state.destinations.isEmpty());
    EXPECT_EQ(connected.state.model, QStringLiteral("ATEM SuperSource (demo)"));
    const auto settings =
        std::get<DriverEvent::ConfigurationChanged>(spy->at(2).at(0).value<RouterDriverEvent>());
    EXPECT_EQ(settings.changes.size(), 16);
    // The fields begin with enabled, source, x, y and size. A box without a source leaves the
    // second one empty, as in the next expectation.
    EXPECT_EQ(settings.changes.value(QStringLiteral("ssrc.0.box.0")),
              QStringLiteral("1,1,-760,420,480,0,0,0,0,0"));
    EXPECT_EQ(settings.changes.value(QStringLiteral("ssrc.1.box.2")), QStringLiteral("0,,0,0,500,0,0,0,0,0"));
    EXPECT_EQ(settings.changes.value(QStringLiteral("ssrc.0.border")),
              QStringLiteral("0,0,0,0,0,0,0,0,0,0,1000,0,0"));
    EXPECT_EQ(settings.changes.value(QStringLiteral("device.protocol")), QStringLiteral("2.30"));
}

TEST_F(SuperSourceDemoTest, BoxAndLookWrites)
{
    SuperSourceBox on;
    on.enabled = true;
    on.x = 999;
    // Mask 1 covers only the enabled flag, so the x of 999 is dropped and the box stays at 0.
    ASSERT_TRUE(set("ssrc.setbox", SuperSourceBoxWrite{1, 2, on, 1}.toJson()));
    EXPECT_EQ(box(1, 2), QStringLiteral("1,,0,0,500,0,0,0,0,0"));
    // Each pair lies just outside the valid range of SuperSources 0 to 1 and boxes 0 to 3.
    for (const auto &[s, b] : {std::pair{2, 0}, {0, 4}, {-1, 0}, {0, -1}})
        EXPECT_EQ(set("ssrc.setbox", SuperSourceBoxWrite{s, b, on, 1}.toJson()).error().text(),
                  QStringLiteral("That box isn't supported by this device."));
    const QMap<QString, QString> before = driver->config();
    SuperSourceArt art;
    // The write's first number is 1, yet the art lands under ssrc.0.art. Comparing the whole map
    // shows that no other key changed.
    ASSERT_TRUE(set("ssrc.setlook", SuperSourceLookWrite{1, art, 8, std::nullopt, 0}.toJson()));
    QMap<QString, QString> expected = before;
    expected.insert(QStringLiteral("ssrc.0.art"), QStringLiteral("0,0,0,0,0,0,0"));
    EXPECT_EQ(driver->config(), expected);
    EXPECT_EQ(set("ssrc.setlook", QStringLiteral("{}")).error().text(),
              QStringLiteral("That look isn't supported by this device."));
    // Text that is not JSON and, below, an unknown key get the same general refusal, unlike the
    // box and look errors.
    EXPECT_EQ(set("ssrc.recall", QStringLiteral("not json")).error().text(),
              QStringLiteral("That setting isn't supported by this device."));
    EXPECT_EQ(set("ssrc.bakemacro", QStringLiteral("{}")).error().text(),
              QStringLiteral("That setting isn't supported by this device."));
    EXPECT_EQ(TestSupport::run(driver->take(1, 0, 0)).error().text(),
              QStringLiteral("A SuperSource has no crosspoints isn't supported by this device."));
    EXPECT_TRUE(TestSupport::run(driver->takeAll({})));
    EXPECT_EQ(TestSupport::run(driver->setLock(0, 0, true)).error().text(),
              QStringLiteral("A SuperSource has no crosspoints to lock isn't supported by this device."));
    EXPECT_EQ(TestSupport::run(driver->setLabels({PortLabel{1, QStringLiteral("x")}}, PortKind::source))
                  .error()
                  .text(),
              QStringLiteral("A SuperSource has no port labels isn't supported by this device."));
}

TEST_F(SuperSourceDemoTest, RecallAnimatesOneStepPerIntervalAndAnotherCutsItShort)
{
    const QList<SuperSourceBox> three{boxAt(0), boxAt(100), boxAt(200)};
    const SuperSourceRecall recall{
        7, three, {true, 600, SuperSourceEasing::linear}, std::nullopt, std::nullopt};
    ASSERT_TRUE(set("ssrc.recall", recall.toJson()));
    EXPECT_EQ(publications(), 1u) << "the first step at once";
    // 600 ms at 16 ms per step makes 37 whole steps. The first comes at once and the other 36
    // follow, the last at 36 x 16 = 576 ms. Checking after 15 ms and again after 1 more pins each
    // step to its exact millisecond.
    for (int step = 1; step < 37; ++step) {
        clock.advance(15);
        EXPECT_EQ(publications(), size_t(step)) << step;
        clock.advance(1);
        EXPECT_EQ(publications(), size_t(step + 1)) << step;
    }
    clock.advance(1000);
    EXPECT_EQ(publications(), 37u);
    EXPECT_EQ(box(0, 2), boxAt(200).wireDescription()) << "a SuperSource out of range moves SuperSource 0";
    EXPECT_EQ(box(0, 3), QStringLiteral("1,4,760,-420,480,0,0,0,0,0")) << "box 3 keeps its state";

    ASSERT_TRUE(
        set("ssrc.recall",
            SuperSourceRecall{0, {boxAt(-1600)}, recall.animation, std::nullopt, std::nullopt}.toJson()));
    // Five more steps after the immediate one: the box is at step 6 of 37, still on its way from 0
    // to -1600.
    clock.advance(16 * 5);
    // Without animation the boxes are set at once. This recall is for SuperSource 1, yet it also
    // stops the one running on SuperSource 0, whose box stays where it had got to instead of
    // jumping to its target.
    ASSERT_TRUE(set(
        "ssrc.recall",
        SuperSourceRecall{1, {boxAt(0)}, {false, 0, SuperSourceEasing::linear}, std::nullopt, std::nullopt}
            .toJson()));
    const QString reached = box(0, 0);
    const size_t count = publications();
    clock.advance(2000);
    EXPECT_EQ(publications(), count) << "the first recall stopped";
    EXPECT_EQ(box(0, 0), reached);
    EXPECT_EQ(box(1, 0), boxAt(0).wireDescription());
}
