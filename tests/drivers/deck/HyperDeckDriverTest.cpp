// The HyperDeck session against the device on loopback, alone and through the controller, with
// the session's timers on fake time.
#include "support/HyperDeckFixture.h"

#include "control/RouterController.h"
#include "core/DriverFactory.h"
#include "drivers/deck/HyperDeckDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QStringList interrogation{
    "notify: transport: true slot: true remote: true configuration: true display timecode: true timeline "
    "position: true",
    "device info",
    "transport info",
    "configuration",
    "remote",
    "clips get",
    "commands",
    "nas discovered",
    "nas selected",
    "external drive list",
    "external drive selected"};

struct HyperDeckControllerTest
    : ControllerAgainstFixtureTest<HyperDeckDriver, HyperDeckFixture, DriverFactory::DriverType::hyperDeck> {
    void SetUp() override
    {
        Clock::install(&clock);
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Saved deck"),
                                                         RouterVendor::blackmagicHyperDeck, device.port()));
    }

    QString shown(const QString &key) const { return controller->deviceConfig().raw.value(key); }

    void connectDeck()
    {
        controller->connect();
        // The interrogation's list, and the one the mounted active slot asks for again.
        ASSERT_TRUE(runUntil([&] { return controller->isConnected() && shown("clips.reads") == "2"; }));
    }
};

struct HyperDeckDriverTest : DriverAgainstFixtureTest<HyperDeckDriver, HyperDeckFixture> {
    HyperDeckDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Deck"), RouterVendor::blackmagicHyperDeck)
    { }
    void SetUp() override { Clock::install(&clock); }

    void connectDeck()
    {
        make(record());
        TestSupport::run(driver->connect());
        ASSERT_TRUE(runUntil([&] { return driver->parser().isAnnounced(); }));
    }
};

} // namespace

TEST_F(HyperDeckControllerTest, InterrogatesTheGreetingDeckAndShowsItsState)
{
    connectDeck();
    EXPECT_EQ(device.lines.mid(0, interrogation.size()), interrogation);
    EXPECT_EQ(shown("device.name"), "Deck A");
    EXPECT_EQ(controller->state().model, "HyperDeck Studio HD Plus");
    EXPECT_EQ(shown("slot.2.volume name"), "Disk 2");
    EXPECT_EQ(shown("clips"), "1\tA.mov\t00:00:00:00\t00:00:10:00\n2\tB clip.mov\t00:00:10:00\t00:00:05:00");
    EXPECT_EQ(shown("config.record prefix"), "CAM");
    EXPECT_TRUE(device.lines.contains("slot info: slot id: 4"));
    EXPECT_FALSE(controller->lastError()) << "the deck's error answers to probes are no refusals";
}

TEST_F(HyperDeckControllerTest, ReadsRepliesCutBetweenCRAndLFAndInsideACharacter)
{
    device.name = QString::fromUtf8("D\xc3\xa9"
                                    "ck \xe2\x80\x94 2");
    device.cut = [](const QByteArray &bytes) -> qsizetype {
        const qsizetype inside = bytes.indexOf("\xe2");
        if (inside >= 0)
            return inside + 2;
        const qsizetype cr = bytes.indexOf('\r');
        return cr >= 0 ? cr + 1 : -1;
    };
    connectDeck();
    EXPECT_EQ(shown("device.name"),
              QString::fromUtf8("D\xc3\xa9"
                                "ck \xe2\x80\x94 2"));
    EXPECT_EQ(shown("device.protocol version"), "1.11");
}

TEST_F(HyperDeckControllerTest, RefusalsReachTheOperator)
{
    connectDeck();
    device.remoteEnabled = false;
    controller->setDeviceSetting("command", "record");
    ASSERT_TRUE(runUntil([&] { return controller->lastError().has_value(); }));
    EXPECT_EQ(controller->lastError(), HyperDeckParser::remoteOffText);

    // A deck that does not know a command says "syntax error": the operator reads which command
    // was refused, the deck's words after it.
    device.remoteEnabled = true;
    controller->identify(true);
    ASSERT_TRUE(runUntil([&] { return controller->lastError() != HyperDeckParser::remoteOffText; }));
    EXPECT_EQ(controller->lastError(), "The deck refused the identify command: syntax error.");
    EXPECT_TRUE(device.lines.contains("identify: enable: true"));

    controller->setDeviceSetting("command", "stop\r\nreboot");
    ASSERT_TRUE(
        runUntil([&] { return controller->lastError() == "That setting isn't supported by this device."; }));
    EXPECT_FALSE(device.lines.contains("reboot"));
    EXPECT_FALSE(device.lines.contains("stopreboot"));
}

TEST_F(HyperDeckControllerTest, ErasesASlotWithTheDecksBareToken)
{
    device.tokenForm = HyperDeckFixture::TokenForm::bareOld;
    device.token = "123abc";
    connectDeck();
    controller->setDeviceSetting("command", "format:prepare:1/exFAT");
    ASSERT_TRUE(runUntil([&] { return shown("format.outcome").startsWith("Erased"); }, 10000));
    EXPECT_TRUE(device.lines.contains("format: confirm: 123abc"));
    EXPECT_EQ(shown("clips"), QString());
    EXPECT_FALSE(controller->lastError());
}

TEST_F(HyperDeckControllerTest, QuietDeckIsPingedAndASilentOneGivenUp)
{
    connectDeck();
    device.ignored = QStringList{"clips get"}; // the timeline watch would keep the link busy
    ASSERT_TRUE(runUntil([&] { return device.count("ping") >= 2; }, 60000, 500));
    EXPECT_TRUE(controller->isConnected()) << "a deck that answers its pings stays";

    device.answers = false;
    const qsizetype pings = device.count("ping");
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 50000, 500));
    EXPECT_EQ(controller->statusMessage(), "The deck stopped responding.");
    EXPECT_GE(device.count("ping"), pings + 2);
}

TEST_F(HyperDeckControllerTest, NoPingNorBackgroundReadDuringAFormat)
{
    connectDeck();
    device.answers = false;
    const qsizetype clipReads = device.count("clips get");
    controller->setDeviceSetting("command", "format:prepare:2/HFS+");
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 50000, 500));
    EXPECT_EQ(device.count("ping"), 0);
    EXPECT_EQ(device.count("clips get"), clipReads);
    EXPECT_EQ(controller->statusMessage(), "The deck stopped responding.");
}

TEST_F(HyperDeckControllerTest, SaysQuitWhenDisconnected)
{
    connectDeck();
    QSignalSpy received(&device, &HyperDeckFixture::lineReceived);
    controller->disconnect();
    ASSERT_TRUE(RouterTestSupport::waitForSize(
        &device, &HyperDeckFixture::lineReceived, [&] { return device.count("quit"); }, 1));
}

TEST_F(HyperDeckDriverTest, OneWriteSendsSettingsFirstAndStopsAtARefusedKey)
{
    connectDeck();
    const qsizetype before = device.lines.size();
    const auto result = TestSupport::run(driver->setConfiguration(
        {{"command", "record"}, {"config.record prefix", "A"}, {"transport.status", "play"}}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "That setting isn't supported by this device.");
    ASSERT_TRUE(RouterTestSupport::waitForSize(
        &device, &HyperDeckFixture::lineReceived, [&] { return device.lines.size(); }, before + 2));
    EXPECT_EQ(device.lines.mid(before), (QStringList{"configuration: record prefix: A", "record"}));

    // The play options have no line of their own: accepted, nothing sent; play carries them.
    ASSERT_TRUE(TestSupport::run(
        driver->setConfiguration({{"transport.loop", "true"}, {"transport.single clip", "false"}})));
    ASSERT_TRUE(TestSupport::run(driver->setConfiguration({{"command", "refresh"}})));
    ASSERT_TRUE(RouterTestSupport::waitForSize(
        &device, &HyperDeckFixture::lineReceived, [&] { return device.lines.size(); }, before + 2 + 11));
    EXPECT_EQ(device.lines.mid(before + 2, 11), interrogation);
}

TEST_F(HyperDeckDriverTest, BlankAddressAndRefusedConnection)
{
    RouterConnection blank = record();
    blank.host = "  ";
    make(blank);
    TestSupport::run(driver->connect());
    const auto error = next<DriverEvent::Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, HyperDeckDriver::noAddress);

    const quint16 closed = TestSupport::closedPort();
    make(QStringLiteral("127.0.0.1"), closed);
    TestSupport::run(driver->connect());
    const auto refused = next<DriverEvent::Error>();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->text.contains("127.0.0.1")) << refused->text.toStdString();
    EXPECT_TRUE(next<DriverEvent::Disconnected>());
    EXPECT_EQ(TestSupport::run(driver->setConfiguration({{"command", "stop"}})).error().text(),
              "Not connected to the device.");
}

TEST_F(HyperDeckDriverTest, PollsTheTransportOnlyWhileTheDeckRolls)
{
    connectDeck();
    clock.advance(2000);
    QTest::qWait(20);
    EXPECT_EQ(device.count("transport info"), 1);
    device.transport.insert("status", "play");
    device.write(device.transportBlock(508));
    ASSERT_TRUE(runUntil([&] { return device.count("transport info") >= 3; }, 3000));
}
