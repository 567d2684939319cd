// The converter driver against the converter fixture on loopback, on fake time: the first
// report up to "PRESET", blocks split and joined, audio routes, the order of written blocks,
// refusals, the reconcile 0.7 s after a write, and refused injections.
#include "TeranexFixture.h"

#include "core/RunDetached.h"
#include "drivers/devices/TeranexDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;

// Drives a real driver over a loopback socket to the converter fixture. Time moves only when a
// test advances the fake clock, so delays are checked to the millisecond without waiting for them.
class TeranexDriverTest : public ::testing::Test {
protected:
    FakeClock clock;
    TeranexFixture converter;
    // Members are built in the order declared, and the port is known only once the fixture
    // listens. The record must therefore stay below the converter.
    RouterConnection record = RouterTestSupport::loopbackRecord(
        QStringLiteral("Conv"), RouterVendor::blackmagicTeranex, converter.port());
    std::unique_ptr<TeranexDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override { Clock::install(&clock); }
    // The driver is ended and destroyed while the fake clock is still installed. The clock is
    // taken out last, before the member it points to goes away with the test object.
    void TearDown() override
    {
        if (driver)
            TestSupport::run(driver->disconnect());
        driver.reset();
        LoopbackWire::settle();
        Clock::install(nullptr);
    }
    // The spy is attached before the connect starts, so the first event is not missed. The connect
    // is not waited for, which lets a test look at the driver while the report is still
    // incomplete.
    void connect()
    {
        driver = std::make_unique<TeranexDriver>(record);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        runDetached(driver->connect());
        LoopbackWire::settle();
    }
    // Gives an empty text on success and the error's text otherwise. Settling afterwards lets the
    // block reach the converter and its answer come back before the caller looks.
    QString write(const QMap<QString, QString> &settings)
    {
        const auto result = TestSupport::run(driver->setConfiguration(settings));
        LoopbackWire::settle();
        return result ? QString() : result.error().text();
    }
    // An empty map can mean that no change was sent, so a test that cares about the difference
    // counts the events itself.
    QMap<QString, QString> lastChange() const
    {
        const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
        return changes.empty() ? QMap<QString, QString>() : changes.back().changes;
    }
};

TEST_F(TeranexDriverTest, AnnouncesOnceAtPresetWithEverythingSoFar)
{
    // Holding back the "PRESET" block leaves the first report unfinished: five blocks have
    // arrived, yet neither the state nor any setting may be announced.
    const QByteArray last = converter.report.takeLast();
    connect();
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>(*spy).empty());
    EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty());
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*spy).back().text, QStringLiteral("Reading converter state…"));

    converter.push(last.left(5)); // a block split across writes is taken once whole
    LoopbackWire::settle();
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>(*spy).empty());
    converter.push(last.mid(5));
    LoopbackWire::settle();
    const auto connected = eventsOf<DriverEvent::Connected>(*spy);
    ASSERT_EQ(connected.size(), 1u);
    const RouterState &state = connected.front().state;
    EXPECT_EQ(state.model, QStringLiteral("Teranex AV"));
    EXPECT_EQ(state.sources.size(), 16);
    // "AudioOut1: AudioIn4" is source 3 here, since inputs count from 1 in the text and sources
    // from 0.
    EXPECT_EQ(state.source(1, 0), 3);
    EXPECT_EQ(state.source(40, 0), std::nullopt) << "only the 16 listed outputs are routed";
    // Routes of the first report are part of the connected state and are not announced a second
    // time one by one.
    EXPECT_TRUE(eventsOf<DriverEvent::RouteChanged>(*spy).empty());
    const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(changes.size(), 1u);
    // The blocks read before "PRESET" are handed over together with it, and the mode keeps the
    // converter's own spelling without a point.
    EXPECT_EQ(changes.front().changes.value(QStringLiteral("VIDEO OUTPUT/Video mode")),
              QStringLiteral("1080p5994"));
    EXPECT_EQ(changes.front().changes.value(QStringLiteral("PRESET/PresetName0")), QStringLiteral("Studio"));
}

TEST_F(TeranexDriverTest, ReadsJoinedBlocksPairsAndAudioRoutes)
{
    connect();
    spy->clear();
    // Spaces around keys and values are trimmed, and only the first colon divides a line, so
    // "Name: a:b" keeps "a:b". Lines without a colon or without a key are skipped, while a key
    // with nothing after its colon is kept as an empty value.
    converter.push("VIDEO PROC AMP:\nGain:12\n  Black : -3  \nno colon\n: 5\nName: a:b\nEnabled:\n\nAUDIO:\n"
                   "AudioOut3: AudioIn5\nAudioOut64: AudioIn1\nAudioOut4: AudioIn0\nAudioOut5: AudioIn65\n"
                   "AudioOut6: Mute\n\n");
    LoopbackWire::settle();
    const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.front().changes,
              (QMap<QString, QString>{{"VIDEO PROC AMP/Gain", "12"},
                                      {"VIDEO PROC AMP/Black", "-3"},
                                      {"VIDEO PROC AMP/Name", "a:b"},
                                      {"VIDEO PROC AMP/Enabled", ""}}));
    // All five pairs are published as settings, even those that make no route: output 64, inputs 0
    // and 65, and the word Mute are out of range or no input. Only AudioOut3 on AudioIn5 gives
    // one, as destination 3 on source 4.
    EXPECT_EQ(changes.back().changes.size(), 5);
    const auto routes = eventsOf<DriverEvent::RouteChanged>(*spy);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes.front(), (DriverEvent::RouteChanged{0, 3, 4}));
}

// Each block the converter sends is its answer for every key in it, also those it reported the
// same way before: the panel may show a value written since that the converter did not take.
TEST_F(TeranexDriverTest, PublishesEveryPairOfEachBlock)
{
    connect();
    const struct {
        const char *what;
        QByteArray block;
        QMap<QString, QString> published;
    } cases[] = {
        {"the block again as it was",
         "VIDEO PROC AMP:\nGain: 0\nBlack: 0\n\n",
         {{"VIDEO PROC AMP/Gain", "0"}, {"VIDEO PROC AMP/Black", "0"}}},
        {"one value of it changed",
         "VIDEO PROC AMP:\nGain: 0\nBlack: 4\n\n",
         {{"VIDEO PROC AMP/Gain", "0"}, {"VIDEO PROC AMP/Black", "4"}}},
        {"an audio route it already reported",
         "AUDIO:\nAudioOut1: AudioIn4\n\n",
         {{"AUDIO/AudioOut1", "AudioIn4"}}},
    };
    // The cases share one connection and build on each other, so their order counts. Clearing the
    // spy each time leaves just the events of the current block.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        spy->clear();
        converter.push(c.block);
        LoopbackWire::settle();
        ASSERT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size(), 1u);
        EXPECT_EQ(lastChange(), c.published);
    }
    // The spy was last cleared for the final case, so this is the route from its block: it is
    // announced again although source 3 was already on destination 1.
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>(*spy), (std::vector{DriverEvent::RouteChanged{0, 1, 3}}));
}

// A value longer than is kept is not shown as the converter's older one: the key is reported gone
// and the operator told why, before and after the first report alike.
TEST_F(TeranexDriverTest, ValueTooLongToKeepIsReportedGoneAndTold)
{
    const QByteArray tooLong(TeranexConfig::valueTextLimit + 1, 'v');
    // Put in front, the long value arrives before "PRESET" and so falls within the first report.
    // The message must still be the last status once the driver has connected.
    converter.report.prepend("NOISE REDUCTION:\nBias: " + tooLong + "\n\n");
    connect();
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*spy).back().text,
              QStringLiteral("Conv reported a value for NOISE REDUCTION/Bias longer than the 256 characters "
                             "this app keeps, so it was not kept."));
    spy->clear();
    // Two values are too long and one fits, so the block is split: Sharp is published as a change
    // and the other two are listed as gone.
    converter.push("VIDEO PROC AMP:\nGain: " + tooLong + "\nBlack: " + tooLong + "\nSharp: 2\n\n");
    LoopbackWire::settle();
    const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().changes, (QMap<QString, QString>{{"VIDEO PROC AMP/Sharp", "2"}}));
    // The keys come sorted and not in the order sent, where Gain stood first.
    EXPECT_EQ(changes.front().gone, (QStringList{"VIDEO PROC AMP/Black", "VIDEO PROC AMP/Gain"}));
    // One refused value is told by its key, several only by their number.
    EXPECT_EQ(eventsOf<DriverEvent::Status>(*spy).back().text,
              QStringLiteral("Conv reported values for 2 settings longer than the 256 characters this app "
                             "keeps, so they were not kept."));
}

TEST_F(TeranexDriverTest, TakesRoutesAsOneAudioBlock)
{
    connect();
    // Keeps the fixture from sending the block back as a new state, so only the acknowledgement
    // follows.
    converter.echoChanges = false;
    EXPECT_TRUE(TestSupport::run(driver->takeAll({})));
    // A route lists level, destination and source, so {0, 2, 4} is written as "AudioOut2:
    // AudioIn5". Both routes share one block and keep the order given. The empty list before it
    // succeeds and sends nothing, as the bytes received show.
    EXPECT_TRUE(TestSupport::run(driver->takeAll({Route{0, 2, 4}, Route{0, 0, 15}})));
    LoopbackWire::settle();
    EXPECT_EQ(converter.received, QByteArray("AUDIO:\nAudioOut2: AudioIn5\nAudioOut0: AudioIn16\n\n"));
}

TEST_F(TeranexDriverTest, WritesBlocksInOrderAndReconcilesAfterAPause)
{
    connect();
    converter.reply = "NACK\n";
    spy->clear();
    // The write itself succeeds although the converter refuses every block: the refusal comes
    // later, as an event and not as this call's result.
    EXPECT_EQ(write({{"VIDEO PROC AMP/Gain", "12"},
                     {"VIDEO PROC AMP/Black", "-3"},
                     {"GENLOCK/Type", "External"},
                     {"NEW/Key", "5"}}),
              QString());
    // Blocks go out sorted by name, and the keys within a block too, which puts Black before Gain
    // whatever order the caller wrote them in.
    EXPECT_EQ(converter.received,
              QByteArray("GENLOCK:\nType: External\n\nNEW:\nKey: 5\n\n"
                         "VIDEO PROC AMP:\nBlack: -3\nGain: 12\n\n"));
    const auto refused = eventsOf<DriverEvent::CommandRefused>(*spy);
    // Four settings in three blocks bring three replies, hence three refusals.
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused.front().text, QStringLiteral("The converter rejected that setting."));
    EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty());
    // One millisecond short of the pause nothing may be published yet; the next step reaches 700
    // ms and the reconcile runs.
    clock.advance(699);
    EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>(*spy).empty());
    clock.advance(1);
    EXPECT_EQ(lastChange(),
              (QMap<QString, QString>{{"VIDEO PROC AMP/Gain", "0"}, {"VIDEO PROC AMP/Black", "0"}}))
        << "reported keys return to the converter's values; keys it never reported keep the written ones";
}

TEST_F(TeranexDriverTest, AckFollowedAtOnceByTheNewStateIsRead)
{
    connect();
    converter.reply = "ACK\n"; // no blank line: the state block follows straight away
    spy->clear();
    EXPECT_EQ(write({{"VIDEO PROC AMP/Gain", "7"}}), QString());
    // The reply line and the block reach the reader without a blank line between them, and the
    // block must still be read as settings under its own header.
    EXPECT_EQ(lastChange(), (QMap<QString, QString>{{"VIDEO PROC AMP/Gain", "7"}}));
    EXPECT_TRUE(eventsOf<DriverEvent::CommandRefused>(*spy).empty());
}

TEST_F(TeranexDriverTest, RefusesKeysThatWouldInjectLines)
{
    connect();
    // A key must be a block and a name divided by a slash, neither of them empty, with no colon in
    // the name and no line break in either. Otherwise it could end its line early or begin another
    // block.
    const char *bad[] = {
        "Gain", "VIDEO PROC AMP/Gain\nGENLOCK:\nType", "/Gain", "VIDEO/", "VIDEO/Ga:in", "VID\nEO/Gain"};
    for (const char *key : bad) {
        const QString error = write({{QString::fromLatin1(key), "1"}});
        EXPECT_TRUE(error.startsWith(QStringLiteral("Protocol error: Setting ")))
            << key << error.toStdString();
    }
    EXPECT_EQ(write({{"Gain", "1"}}), QStringLiteral("Protocol error: Setting Gain has no block prefix."));
    // The refusals happen before anything is sent, so the converter has not seen a single block.
    EXPECT_EQ(converter.blocksReceived, 0);
    // A value is handled more gently than a key: line breaks and tabs each become one space. The
    // two breaks after the 1 turn into two spaces, and the whole text stays on Gain's line.
    EXPECT_EQ(write({{"VIDEO PROC AMP/Gain", "1\n\nGENLOCK:\nType:\tInternal"}}), QString());
    EXPECT_EQ(converter.received, QByteArray("VIDEO PROC AMP:\nGain: 1  GENLOCK: Type: Internal\n\n"));
}

// The runaway text is dropped up to its blank line, its tail with it.
TEST_F(TeranexDriverTest, DropsRunawayTextAndReadsOnAfterIt)
{
    connect();
    spy->clear();
    // Ten bytes more than the reader holds, with no blank line to end them.
    converter.push(QByteArray(TeranexBlockReader::limit + 10, 'x'));
    LoopbackWire::settle();
    // The first blank line closes the runaway text, so "Gain: 2" is lost with it. The block after
    // that stands by itself and gives the one change, Gain 3.
    converter.push("\nVIDEO PROC AMP:\nGain: 2\n\nVIDEO PROC AMP:\nGain: 3\n\n");
    LoopbackWire::settle();
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size(), 1u);
    EXPECT_EQ(lastChange(), (QMap<QString, QString>{{"VIDEO PROC AMP/Gain", "3"}}));
}

// A reply and the block after it, in one read after another block, are read apart.
TEST_F(TeranexDriverTest, ReadsTheBlockThatFollowsAReplyInTheSameRead)
{
    connect();
    spy->clear();
    // The reply here has no blank line of its own, so it sits directly on the second block's
    // header. Gain 3 as the last change shows that header was still recognised.
    converter.push("VIDEO PROC AMP:\nGain: 2\n\nACK\nVIDEO PROC AMP:\nGain: 3\n\n");
    LoopbackWire::settle();
    EXPECT_EQ(lastChange(), (QMap<QString, QString>{{"VIDEO PROC AMP/Gain", "3"}}));
}

TEST_F(TeranexDriverTest, ReplacesInvalidUtf8)
{
    connect();
    spy->clear();
    // The literal is divided because B is a hex digit: written together, "\xffB" would be read as
    // one escape. The lone byte 0xff is never valid UTF-8 and becomes U+FFFD, with the letters
    // around it kept.
    converter.push("TERANEX DEVICE:\nLabel: A\xff"
                   "B\n\n");
    LoopbackWire::settle();
    EXPECT_EQ(lastChange().value(QStringLiteral("TERANEX DEVICE/Label")), QStringLiteral("A\uFFFDB"));
}

TEST_F(TeranexDriverTest, WritesNeedAReadyConnectionAndLossIsReported)
{
    // With no blocks to send, the driver never gets its "PRESET" and is still waiting for the
    // first report when the converter hangs up.
    converter.report.clear();
    connect();
    converter.hangUp();
    LoopbackWire::settle();
    // The converter's close is the one end: no second, reasonless disconnect and no error.
    const auto lost = eventsOf<DriverEvent::Disconnected>(*spy);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost.front().reason, QStringLiteral("The converter closed the connection."));
    EXPECT_TRUE(eventsOf<DriverEvent::Error>(*spy).empty());
    // After the loss a write is turned down with an error of its own and does not wait for a
    // connection.
    EXPECT_EQ(write({{"VIDEO PROC AMP/Gain", "1"}}), QStringLiteral("Not connected to the device."));
}

TEST_F(TeranexDriverTest, NoAddressNoConnection)
{
    // The host is cleared before the helper runs, because the driver is built from this record
    // there.
    record.host.clear();
    connect();
    EXPECT_EQ(eventsOf<DriverEvent::Error>(*spy).front().text,
              QStringLiteral("No address for this converter. Edit it and set a host."));
}

} // namespace
