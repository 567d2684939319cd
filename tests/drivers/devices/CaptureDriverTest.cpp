// The capture-card driver over a fake DeckLink driver on fake time, the two simulated devices,
// and the Media Player binding rules.
#include "FakeDeckLink.h"

#include "drivers/devices/CaptureDemoDriver.h"
#include "drivers/devices/CaptureDriver.h"
#include "drivers/devices/MediaPlayerBinding.h"
#include "drivers/devices/MediaPlayerDemoDriver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;
using TestSupport::run;

RouterConnection record(RouterVendor vendor, const QString &host)
{
    RouterConnection connection;
    connection.name = QStringLiteral("Edit bay");
    connection.vendor = vendor;
    connection.host = host;
    return connection;
}

class CaptureDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        DeckLinkBridge::installBackend(&deckLink);
        card->attributes = {{fourCC("peid"), 0xbeef}, {fourCC("vicn"), 3}, {fourCC("vocn"), 0}};
        card->integers = {{fourCC("vicn"), 1}};
        deckLink.cards = {card};
    }
    void TearDown() override
    {
        DeckLinkBridge::installBackend(nullptr);
        Clock::install(nullptr);
    }

    FakeClock clock;
    FakeDeckLink deckLink;
    std::shared_ptr<FakeDeckLink::Card> card = std::make_shared<FakeDeckLink::Card>();
};

TEST_F(CaptureDriverTest, ConnectRefusalsNameTheCause)
{
    const struct {
        bool installed;
        bool lists;
        RouterVendor vendor;
        QString host;
        QString error;
    } rows[] = {
        {false, true, RouterVendor::blackmagicCapture, "beef",
         "Blackmagic Desktop Video isn't installed on this computer."},
        {true, true, RouterVendor::blackmagicCapture, "cafe", "That capture device isn't attached any more."},
        // Installed but out of reach: nothing can be said about what is attached.
        {true, false, RouterVendor::blackmagicCapture, "beef",
         "Blackmagic Desktop Video is installed, but Vantrel can't reach its devices on this computer."},
        {true, false, RouterVendor::blackmagicMediaPlayer, "",
         "Blackmagic Desktop Video is installed, but Vantrel can't reach its devices on this computer."},
        {true, true, RouterVendor::blackmagicMediaPlayer, "",
         "No Media Player 10G is cabled to this computer. Connect it by Thunderbolt — the row binds itself "
         "when "
         "the box appears."},
    };
    for (const auto &row : rows) {
        deckLink.installed = row.installed;
        deckLink.lists = row.lists;
        CaptureDriver driver(record(row.vendor, row.host));
        QSignalSpy spy(&driver, &RouterDriver::event);
        run(driver.connect());
        const auto errors = eventsOf<DriverEvent::Error>(spy);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(errors.front().text, row.error);
        EXPECT_EQ(run(driver.setConfiguration({{"Video input", "SDI"}})).error(),
                  DriverError::notConnected());
    }
}

TEST_F(CaptureDriverTest, PublishesTheCardEveryThreeSecondsUntilItIsUnplugged)
{
    CaptureDriver driver(record(RouterVendor::blackmagicMediaPlayer, QStringLiteral("beef")));
    QSignalSpy spy(&driver, &RouterDriver::event);
    run(driver.connect());
    const auto connected = eventsOf<DriverEvent::Connected>(spy);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected.front().state.model, QStringLiteral("DeckLink Duo 2 (1)"));
    EXPECT_EQ(connected.front().state.vendor, RouterVendor::blackmagicMediaPlayer);
    const auto first = eventsOf<DriverEvent::ConfigurationChanged>(spy).front().changes;
    EXPECT_EQ(first,
              (QMap<QString, QString>{{"Video input", "SDI"},
                                      {"Available inputs", "SDI,HDMI"},
                                      {"Video outputs", ""},
                                      {"Model", "DeckLink Duo 2 (1)"},
                                      {"Model name", ""},
                                      {"Persistent ID", "beef"},
                                      {"Signal locked", "true"},
                                      {"Available standards", ""}}));

    clock.advance(2999);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).size(), 1u);
    card->integers.insert(fourCC("vicn"), 0);
    clock.advance(1);
    const auto polled = eventsOf<DriverEvent::ConfigurationChanged>(spy);
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled.back().changes.value("Video input"), QString()) << "no current input reads empty";

    deckLink.cards.clear();
    clock.advance(3000);
    clock.advance(9000);
    const auto gone = eventsOf<DriverEvent::Disconnected>(spy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone.front().reason, QStringLiteral("The Media Player 10G was unplugged."));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).size(), 2u);
    EXPECT_EQ(run(driver.setConfiguration({{"Video input", "SDI"}})).error(),
              DriverError::protocolError(QStringLiteral("That device is no longer attached.")));
}

TEST_F(CaptureDriverTest, WritesGoThroughTheBridgeAndRepublish)
{
    CaptureDriver driver(record(RouterVendor::blackmagicCapture, QStringLiteral("beef")));
    QSignalSpy spy(&driver, &RouterDriver::event);
    run(driver.connect());
    spy.clear();
    ASSERT_TRUE(run(driver.setConfiguration({{"Video input", "HDMI"}})));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).back().changes.value("Video input"), "HDMI");
    EXPECT_EQ(run(driver.setConfiguration({{"Video input", "hdmi"}})).error(),
              DriverError::unsupported(QStringLiteral("That input")));
    EXPECT_EQ(run(driver.setConfiguration({{"Brightness", "4"}})).error(),
              DriverError::unsupported(QStringLiteral("That setting")));
    card->setResult = -1;
    EXPECT_EQ(run(driver.setConfiguration({{"Video input", "SDI"}})).error(),
              DriverError::protocolError(QStringLiteral("The device refused that input.")));
    EXPECT_TRUE(run(driver.takeAll({})));
    EXPECT_EQ(run(driver.takeAll({Route{0, 1, 1}})).error(),
              DriverError::unsupported(QStringLiteral("Routing")));
    run(driver.disconnect());
    spy.clear();
    clock.advance(6000);
    EXPECT_EQ(spy.count(), 0) << "polling ends with the session";
}

TEST_F(CaptureDriverTest, DemoCardDropsLockForAMomentWhenTheInputChanges)
{
    RouterConnection demoRecord = record(RouterVendor::simulator, QString());
    CaptureDemoDriver demo(demoRecord);
    QSignalSpy spy(&demo, &RouterDriver::event);
    run(demo.connect());
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(spy).front().state.vendor, RouterVendor::blackmagicCapture);
    const auto seeded = eventsOf<DriverEvent::ConfigurationChanged>(spy).front().changes;
    EXPECT_EQ(seeded.size(), 12);
    EXPECT_TRUE(seeded.value("Available standards").split(',').contains(QStringLiteral("1080p59.94")));

    std::optional<std::expected<void, DriverError>> done;
    auto pending = TestSupport::store(demo.setConfiguration({{"Video input", "Composite"}}), &done);
    auto changes = eventsOf<DriverEvent::ConfigurationChanged>(spy);
    EXPECT_EQ(changes.back().changes.value("Signal locked"), "false");
    EXPECT_EQ(changes.back().changes.value("Video input"), "Composite") << "any name is taken";
    clock.advance(699);
    EXPECT_FALSE(done);
    clock.advance(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(done && *done);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).back().changes.value("Signal locked"), "true");

    EXPECT_EQ(run(demo.setConfiguration({{"Gamma", "2.4"}})).error(),
              DriverError::unsupported(QStringLiteral("That setting")));
    const size_t before = eventsOf<DriverEvent::ConfigurationChanged>(spy).size();
    clock.advance(CaptureDemoDriver::republishMs * 2);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).size(), before + 2);
    run(demo.disconnect());
    clock.advance(CaptureDemoDriver::republishMs);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).size(), before + 2);
}

TEST_F(CaptureDriverTest, DemoMediaPlayerTakesKnownKeysOnly)
{
    MediaPlayerDemoDriver demo(record(RouterVendor::simulator, QString()));
    QSignalSpy spy(&demo, &RouterDriver::event);
    run(demo.connect());
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(spy).front().state.vendor,
              RouterVendor::blackmagicMediaPlayer);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy)
                  .front()
                  .changes.value("Available standards")
                  .count(','),
              21);
    ASSERT_TRUE(run(demo.setConfiguration({{"Video standard", "1080p24"}})));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).back().changes.value("Video standard"),
              "1080p24");
    EXPECT_EQ(run(demo.setConfiguration({{"When paused", "Full frame"}})).error(),
              DriverError::unsupported(QStringLiteral("That setting")));
}

TEST(MediaPlayerBinding, ChooseAndPlanServeRowsInOrder)
{
    using MediaPlayerBinding::Candidate;
    const Candidate a{"A", "Media Player 10G"}, b{"B", "  media player 10g\n"}, card{"C", "DeckLink Duo"},
        longer{"D", "Media Player 10G Pro"};
    EXPECT_EQ(MediaPlayerBinding::choose({card, longer, b}, QString(), {}), "B");
    EXPECT_EQ(MediaPlayerBinding::choose({card, a}, "C", {"C"}), "C") << "a row keeps its attached device";
    EXPECT_EQ(MediaPlayerBinding::choose({a, longer}, QString(), {"A"}), std::nullopt);

    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    const QHash<QUuid, QString> served = MediaPlayerBinding::plan({{first, ""}, {second, "A"}}, {a, b});
    EXPECT_EQ(served.value(first), "A");
    EXPECT_EQ(served.value(second), "B");
    const QHash<QUuid, QString> unplugged = MediaPlayerBinding::plan({{first, "gone"}}, {card});
    EXPECT_EQ(unplugged.value(first), "gone");
    EXPECT_TRUE(MediaPlayerBinding::plan({}, {a}).isEmpty());
}

} // namespace
