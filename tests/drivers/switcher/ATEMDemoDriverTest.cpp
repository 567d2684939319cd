#include "drivers/switcher/ATEMDemoDriver.h"
#include "core/Clock.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct ATEMDemoDriverTest : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<ATEMDemoDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override
    {
        Clock::install(&clock);
        RouterConnection record;
        record.name = QStringLiteral("Demo");
        driver = std::make_unique<ATEMDemoDriver>(record);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        TestSupport::run(driver->connect());
    }

    void TearDown() override
    {
        driver.reset();
        Clock::install(nullptr);
    }

    template <typename T>
    std::vector<T> all() const
    {
        return TestSupport::eventsOf<T>(*spy);
    }

    std::expected<void, DriverError> command(const char *value)
    {
        return TestSupport::run(
            driver->setConfiguration({{QStringLiteral("command"), QString::fromLatin1(value)}}));
    }

    QString setting(const char *key) const { return driver->config().value(QString::fromLatin1(key)); }

    void advance(qint64 ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ATEMDemoDriverTest, ConnectsWithFourMixEffectsAndFourMultiViews)
{
    ASSERT_EQ(spy->size(), 2);
    const RouterState state = all<DriverEvent::Connected>().at(0).state;
    EXPECT_EQ(state.model, QStringLiteral("ATEM 4 M/E Constellation HD (demo)"));
    EXPECT_EQ(state.sources.size(), 14);
    EXPECT_EQ(state.destinations.size(), 4);
    EXPECT_EQ(state.routing.routes(), (QList<Route>{{0, 0, 1}, {0, 1, 2}, {0, 2, 1}, {0, 3, 1}}));
    const QMap<QString, QString> config = all<DriverEvent::ConfigurationChanged>().at(0).changes;
    EXPECT_EQ(config.value(QStringLiteral("tally.program")), QStringLiteral("1"));
    EXPECT_EQ(config.value(QStringLiteral("tally.preview")), QStringLiteral("2"));
    int windows = 0;
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        windows += it.key().contains(QLatin1String(".window.")) ? 1 : 0;
    EXPECT_EQ(windows, 40);
}

TEST_F(ATEMDemoDriverTest, CutsActOnTheSelectedMixEffectBlock)
{
    spy->clear();
    ASSERT_TRUE(command("cut"));
    EXPECT_EQ(all<DriverEvent::RouteChanged>().size(), 4u);
    EXPECT_EQ(setting("tally.program"), QStringLiteral("2"));
    ASSERT_TRUE(command("me:2"));
    EXPECT_EQ(all<DriverEvent::RouteChanged>().at(4), (DriverEvent::RouteChanged{0, 0, 5}));
    ASSERT_TRUE(command("cut"));
    EXPECT_EQ(setting("tally.program"), QStringLiteral("6"));
    ASSERT_TRUE(command("me:x"));
    EXPECT_EQ(setting("me.selected"), QStringLiteral("x"));
    EXPECT_EQ(setting("tally.program"), QStringLiteral("2")) << "M/E 0 again, as cut earlier";
    ASSERT_TRUE(TestSupport::run(driver->take(7, 3, 0)));
    EXPECT_EQ(all<DriverEvent::RouteChanged>().back(), (DriverEvent::RouteChanged{0, 3, 7}));
}

TEST_F(ATEMDemoDriverTest, AutoTakesOneSecondAndIgnoresASecondPress)
{
    spy->clear();
    ASSERT_TRUE(command("auto"));
    advance(500);
    ASSERT_TRUE(command("auto"));
    EXPECT_EQ(setting("transition.active"), QStringLiteral("true"));
    EXPECT_TRUE(all<DriverEvent::RouteChanged>().empty());
    advance(499);
    EXPECT_TRUE(all<DriverEvent::RouteChanged>().empty());
    advance(1);
    EXPECT_EQ(all<DriverEvent::RouteChanged>().size(), 4u);
    advance(2000);
    EXPECT_EQ(all<DriverEvent::RouteChanged>().size(), 4u) << "exactly one swap";
    EXPECT_EQ(all<DriverEvent::ConfigurationChanged>().size(), 3u);
    EXPECT_EQ(setting("transition.active"), QStringLiteral("false"));
    EXPECT_EQ(setting("tally.program"), QStringLiteral("2"));
}

TEST_F(ATEMDemoDriverTest, FadeToBlackTakesEightTenthsAndFadesBackOnTheNextPress)
{
    ASSERT_TRUE(command("ftb"));
    EXPECT_EQ(setting("ftb.transitioning"), QStringLiteral("true"));
    advance(799);
    EXPECT_EQ(setting("ftb.active"), QStringLiteral("false"));
    advance(1);
    EXPECT_EQ(setting("ftb.active"), QStringLiteral("true"));
    EXPECT_EQ(setting("ftb.transitioning"), QStringLiteral("false"));
    ASSERT_TRUE(command("ftb"));
    advance(800);
    EXPECT_EQ(setting("ftb.active"), QStringLiteral("false"));
}

TEST_F(ATEMDemoDriverTest, VerbsWriteTheirKeys)
{
    const std::pair<const char *, std::vector<std::pair<const char *, const char *>>> cases[] = {
        {"tbar:5000", {{"transition.position", "5000"}, {"tally.program", "1"}}},
        {"tbar:9999", {{"transition.position", "0"}, {"tally.program", "2"}}},
        {"tbar:abc", {{"transition.position", "abc"}}},
        {"style:Wipe", {{"transition.style", "0"}}},
        {"style:wipe", {{"transition.style", "2"}}},
        {"rate:3:40", {{"transition.rate.3", "40"}, {"transition.rate", "25"}}},
        {"rate:9:40", {{"transition.rate.0", "40"}, {"transition.rate", "40"}}},
        {"dskauto:1", {{"dsk.1.onair", "true"}}},
        {"dskauto:1", {{"dsk.1.onair", "false"}}},
        {"dsk:abc:on", {{"dsk.1.onair", "true"}}},
        {"dsktie:2:on", {{"dsk.2.tie", "true"}}},
        {"mv:abc:layout:2", {{"mv.0.layout", "2"}}},
        {"mv:1:window:4:3010", {{"mv.1.window.4", "3010"}}},
        {"usktype:2:dve", {{"usk.2.type", "3"}}},
        {"uskfill:3:2001", {{"usk.3.fill", "2001"}}},
        {"uskcut:3:2002", {{"usk.3.cut", "2002"}}},
        {"dskpremul:2:on", {{"dsk.2.premultiplied", "true"}}},
        {"dskgain:1:77", {{"dsk.1.gain", "77"}}},
        {"next:3", {{"transition.next", "3"}}},
        {"prevtrans:on", {{"transition.preview", "true"}}},
    };
    for (const auto &[verb, keys] : cases) {
        ASSERT_TRUE(command(verb)) << verb;
        for (const auto &[key, value] : keys)
            EXPECT_EQ(setting(key), QString::fromLatin1(value)) << verb << " " << key;
    }
    spy->clear();
    ASSERT_TRUE(command("macro:3"));
    ASSERT_EQ(spy->size(), 2);
    EXPECT_EQ(all<DriverEvent::Status>().at(0).text, QStringLiteral("Macro 3 ran."));
    EXPECT_EQ(command("mv:1:window:4").error(), DriverError::unsupported("That command"));
    EXPECT_EQ(command("shuffle:1").error(), DriverError::unsupported("That command"));
    EXPECT_EQ(
        TestSupport::run(driver->setConfiguration({{QStringLiteral("me.selected"), QStringLiteral("1")}}))
            .error(),
        DriverError::unsupported("That setting"));
    EXPECT_EQ(setting("me.selected"), QStringLiteral("0"));
}
