// The simulated deck and the leftover deck-group row, on fake time.
#include "drivers/deck/HyperDeckDemoDriver.h"
#include "core/Clock.h"
#include "drivers/deck/DeckGroupDriver.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct HyperDeckDemoDriverTest : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<HyperDeckDemoDriver> demo;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override
    {
        Clock::install(&clock);
        make(std::nullopt);
    }
    void TearDown() override
    {
        demo.reset();
        Clock::install(nullptr);
    }

    void make(std::optional<RouterVendor> imitated)
    {
        RouterConnection record;
        record.name = "Demo deck";
        record.vendor = RouterVendor::simulator;
        record.simulates = imitated;
        demo = std::make_unique<HyperDeckDemoDriver>(record);
        spy = std::make_unique<QSignalSpy>(demo.get(), &RouterDriver::event);
        TestSupport::run(demo->connect());
    }

    std::expected<void, DriverError> command(const QString &value)
    {
        return TestSupport::run(demo->setConfiguration({{"command", value}}));
    }
    QString key(const QString &name) const { return demo->config().value(name); }
    // Runs the ticker for `ms` of fake time.
    void run(qint64 ms) { clock.advance(ms); }
    QString lastRefusal() const
    {
        const auto refused = TestSupport::eventsOf<DriverEvent::CommandRefused>(*spy);
        return refused.empty() ? QString() : refused.back().text;
    }
    QString refusalOf(const QString &value)
    {
        const auto result = command(value);
        return result ? QString() : result.error().text();
    }
};

} // namespace

TEST_F(HyperDeckDemoDriverTest, ConnectsAndPublishesTheSlotOnlyAfterAWrite)
{
    const auto published = TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_FALSE(published.front().changes.contains("clips.slot"));
    EXPECT_EQ(published.front().changes.value("slot.1.remaining size"), "511999992000");
    EXPECT_EQ(TestSupport::eventsOf<DriverEvent::Connected>(*spy).front().state.model,
              "HyperDeck Studio HD Plus (demo)");
    ASSERT_TRUE(command("refresh"));
    EXPECT_EQ(
        TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy).back().changes.value("clips.slot"),
        "1");

    make(RouterVendor::ajaKiPro);
    EXPECT_EQ(key("device.model"), "AJA Ki Pro (demo)");
    EXPECT_EQ(key("kipro.family"), "Ki Pro (demo)");
}

// A step of the simulation reports only the keys it moved; the reports still add up to the map.
TEST_F(HyperDeckDemoDriverTest, TicksReportOnlyWhatMoved)
{
    ASSERT_TRUE(command("record"));
    const size_t before = TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy).size();
    run(HyperDeckDemoDriver::tickMs * 30);
    const auto published = TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_GT(published.size(), before);
    const QMap<QString, QString> &tick = published.back().changes;
    EXPECT_EQ(tick.value("transport.timecode"), key("transport.timecode"));
    EXPECT_FALSE(tick.contains("device.model"));
    EXPECT_FALSE(tick.contains("slot.2.status"));
    QMap<QString, QString> seen;
    for (const auto &change : published)
        seen.insert(change.changes);
    EXPECT_EQ(seen, demo->config());
}

TEST_F(HyperDeckDemoDriverTest, PlaysSeeksLoopsAndShuttlesBack)
{
    ASSERT_TRUE(command("play"));
    run(150'000);
    EXPECT_EQ(key("transport.clip id"), "2") << "clip 1 lasts 150 s";
    EXPECT_EQ(key("transport.display timecode"), "00:00:00:00");

    ASSERT_TRUE(command("shuttle:1600"));
    run(60'000);
    EXPECT_EQ(key("transport.status"), "stopped");
    EXPECT_EQ(demo->positionFrames(), 27649);
    EXPECT_EQ(key("transport.timecode"), "00:18:25:24");

    const struct {
        qint64 from;
        const char *command;
        qint64 to;
    } seeks[] = {{0, "goto:clip:+1", 3750},
                 {5000, "goto:clip:-1", 0},
                 {11000, "goto:clip:-1", 3750},
                 {0, "goto:timeline:end", 27649},
                 // A clip row pressed on the timeline: the start of that clip, by its id.
                 {0, "goto:clip:3", 10060},
                 {11000, "goto:clip:1", 0}};
    for (const auto &row : seeks) {
        ASSERT_TRUE(command("goto:timeline:start"));
        ASSERT_TRUE(command("shuttle:1000")); // 250 frames a second
        run(row.from * 4);
        ASSERT_TRUE(command("stop"));
        ASSERT_EQ(demo->positionFrames(), row.from);
        ASSERT_TRUE(command(QString::fromLatin1(row.command)));
        EXPECT_EQ(demo->positionFrames(), row.to) << row.command;
    }

    // An id the timeline does not hold is refused as a deck refuses it, and the head stays.
    ASSERT_TRUE(command("goto:clip:2"));
    const QString outOfRange =
        DriverError::protocolError(QStringLiteral("The deck refused the goto command: out of range.")).text();
    for (const char *missing : {"goto:clip:5", "goto:clip:0"}) {
        EXPECT_EQ(refusalOf(QString::fromLatin1(missing)), outOfRange);
        EXPECT_EQ(demo->positionFrames(), 3750) << missing;
    }
    ASSERT_TRUE(command("goto:timeline:end"));

    ASSERT_TRUE(command("play:true:false"));
    run(40);
    EXPECT_EQ(demo->positionFrames(), 0) << "looping starts over";
    EXPECT_EQ(key("transport.status"), "play");

    ASSERT_TRUE(command("goto:timeline:start"));
    run(4000);
    ASSERT_EQ(demo->positionFrames(), 100);
    ASSERT_TRUE(command("shuttle:-200"));
    run(2040);
    EXPECT_EQ(demo->positionFrames(), 0);
    EXPECT_EQ(key("transport.status"), "stopped");
}

TEST_F(HyperDeckDemoDriverTest, RecordsFormatsAndRefuses)
{
    ASSERT_TRUE(command("record"));
    run(10'000);
    EXPECT_EQ(key("transport.timecode"), "00:00:10:00");
    EXPECT_EQ(key("slot.1.recording time"), "14390");
    EXPECT_EQ(key("slot.1.remaining size"), QString::number(14390LL * 35'555'555));
    ASSERT_TRUE(command("stop"));
    ASSERT_TRUE(command("record"));
    run(2000);
    EXPECT_EQ(key("transport.timecode"), "00:00:12:00") << "a second take goes on counting";
    ASSERT_TRUE(command("stop"));

    EXPECT_EQ(refusalOf("slot:2"), "Protocol error: Slot 2 has no disk.");
    EXPECT_EQ(refusalOf("format:prepare:3/exFAT"), "Protocol error: Slot 3 is not on this deck.");
    ASSERT_TRUE(command("format:prepare:2/exFAT/ Media "));
    EXPECT_FALSE(key("format.token").isEmpty());
    const auto refusals = TestSupport::eventsOf<DriverEvent::CommandRefused>(*spy).size();
    ASSERT_TRUE(command("format:confirm:anything"));
    EXPECT_EQ(key("format.outcome"), "Slot 2 formatted as exFAT.");
    EXPECT_EQ(TestSupport::eventsOf<DriverEvent::CommandRefused>(*spy).size(), refusals)
        << "a success is no refusal";
    EXPECT_EQ(key("slot.2.volume name"), "Media");
    EXPECT_EQ(key("slot.2.status"), "mounted");
    EXPECT_EQ(key("slot.2.remaining size"), "1000000000000") << "an erased disk is empty";
    EXPECT_EQ(key("slot.2.total size"), "1000000000000");
    EXPECT_EQ(key("slot.2.recording time"), QString::number(1'000'000'000'000LL / 35'555'555))
        << "the erased disk's own time, not the active disk's";
    EXPECT_EQ(key("slot.1.recording time"), "14388") << "the active disk keeps its own";
    EXPECT_FALSE(key("clips").isEmpty()) << "slot 1's timeline stays";

    ASSERT_TRUE(command("format:prepare:1/HFS+"));
    ASSERT_TRUE(command("format:confirm:x"));
    EXPECT_EQ(key("clips"), QString());
    EXPECT_EQ(key("slot.1.remaining size"), key("slot.1.total size")) << "an erased disk is empty";
    EXPECT_EQ(key("slot.1.recording time"), QString::number(1'000'000'000'000LL / 35'555'555));
    EXPECT_EQ(refusalOf("play"), "Protocol error: The timeline is empty.");
    ASSERT_TRUE(command("record"));
    run(1000);
    ASSERT_TRUE(command("stop"));
    EXPECT_EQ(key("slot.1.recording time"), QString::number(1'000'000'000'000LL / 35'555'555 - 1))
        << "recording fills the erased disk from empty";

    ASSERT_TRUE(command("remote:false"));
    EXPECT_EQ(refusalOf("stop"),
              "Protocol error: The deck's remote control is off. Turn on Remote on the deck, "
              "or use Enable remote below.");
    EXPECT_TRUE(command("refresh"));
    ASSERT_TRUE(command("remote"));
    EXPECT_EQ(refusalOf("reboot"), "Protocol error: A demo deck has nothing to reboot.");
    EXPECT_EQ(refusalOf("nas:refresh"), "That command isn't supported by this device.");
    EXPECT_EQ(TestSupport::run(demo->setConfiguration({{"no such key", "x"}})).error().text(),
              "That setting isn't supported by this device.");
}

TEST_F(HyperDeckDemoDriverTest, RecordingStopsWhenTheDiskIsFull)
{
    QStringList refusals;
    spy.reset(); // four hours of ticks
    QObject::connect(demo.get(), &RouterDriver::event, [&](const RouterDriverEvent &event) {
        if (const auto *refused = std::get_if<DriverEvent::CommandRefused>(&event))
            refusals << refused->text;
    });
    ASSERT_TRUE(command("record"));
    run(14'400'000);
    EXPECT_EQ(key("transport.status"), "stopped");
    EXPECT_EQ(key("slot.1.recording time"), "0");
    EXPECT_EQ(refusals, QStringList{"Disk full — recording stopped."});
    EXPECT_EQ(refusalOf("record"), QString()) << "the slot is still mounted, only full";
}

TEST(DeckGroupDriver, TellsTheOperatorTheRowIsALeftover)
{
    DeckGroupDriver row;
    QSignalSpy spy(&row, &RouterDriver::event);
    TestSupport::run(row.connect());
    TestSupport::run(row.connect());
    const auto errors = TestSupport::eventsOf<DriverEvent::Error>(spy);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.front().text, DeckGroupDriver::leftoverText);
    EXPECT_TRUE(TestSupport::eventsOf<DriverEvent::Connected>(spy).empty());
    EXPECT_EQ(TestSupport::run(row.setConfiguration({{"command", "play"}})).error().text(),
              "Device settings isn't supported by this device.");
}
