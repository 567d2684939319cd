/*
 * Runs the panel, the multiviewer sheet and the connect prompt through the real driver and
 * controller against a switcher on the loopback address. Operator actions are checked as the bytes
 * the device received, and the device's reports must come back to the widgets. Traffic is not
 * immediate, so each step waits with runUntil for a condition before it reads a result. The
 * fixture connects first, with a clock that the tests can advance by hand.
 */
#include "ATEMSwitcherFixture.h"
#include "SwitcherFixture.h"

#include "drivers/router/RouterTestSupport.h"
#include "drivers/switcher/ATEMDriver.h"
#include "groups/MultiViewPresetStore.h"
#include "ui/panel/ConnectPrompt.h"
#include "ui/switcher/ATEMBus.h"
#include "ui/switcher/ATEMMultiViewSheet.h"
#include "ui/switcher/ATEMTBar.h"
#include "ui/switcher/ATEMTransitionBlock.h"
#include "ui/switcher/ATEMTransitionCard.h"
#include "ui/switcher/ATEMView.h"
#include "ui/switcher/MultiViewChip.h"
#include "ui/switcher/MultiViewTile.h"
#include "ui/switcher/SwitcherButton.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using Fixture = ATEMSwitcherFixture;

// The panel through the real switcher driver and the controller, against the loopback switcher.
struct EndToEndTest : ControllerAgainstFixtureTest<ATEMDriver, Fixture, DriverFactory::DriverType::atem> {
    // The clock is installed before the controller is made, so that nothing starts on another
    // time, and the device gets its state dump before the connection that asks for it. If the
    // connection fails, the fatal ASSERT in SetUp keeps gtest from running the test body.
    void SetUp() override
    {
        prepareSwitcherTests();
        Clock::install(&clock);
        device.dump = Fixture::standardDump();
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Studio"),
                                                         RouterVendor::blackmagicATEM, device.port()));
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }, 2000, 20));
    }

    // Collects the payloads from the datagrams the device has recorded for a command, in the order
    // receivedWith gives them. The list is empty until one arrives, which makes it fit for a
    // runUntil condition.
    QList<QByteArray> bodies(const char *command) const
    {
        QList<QByteArray> found;
        for (const Fixture::Datagram &datagram : device.receivedWith(QString::fromLatin1(command))) {
            for (const ATEMPacket::Block &block : datagram.blocks)
                found << block.body;
        }
        return found;
    }
};
} // namespace

TEST_F(EndToEndTest, PanelPressesBecomeSwitcherCommandsAndEchoesLightTheButtons)
{
    ATEMView view(*controller);
    view.resize(1400, 900);
    view.show();
    ATEMBus *preview = view.previewBus();
    // Holds the position of source 3 on the bus. It stays -1 when the source is missing, and the
    // ASSERT below then stops the test before a rectangle is asked for.
    qsizetype third = -1;
    for (qsizetype i = 0; i < preview->sources().size(); ++i) {
        if (preview->sources()[i].index == 3)
            third = i;
    }
    ASSERT_GE(third, 0);
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->buttonRect(third).center());
    ASSERT_TRUE(runUntil([&] { return device.preview[0] == 3; }, 1000, 20));
    EXPECT_EQ(bodies("CPvI").value(0).toHex(), QByteArray("00000003"));
    // The device having the command is not enough: the button lights on the echo, so the test
    // waits until the controller has no take pending.
    ASSERT_TRUE(runUntil([&] { return controller->inFlightDestinations().isEmpty(); }, 1000, 20));
    EXPECT_EQ(preview->selected(), 3) << "the echo lights the button";

    view.transitionBlock()->cutButton()->click();
    ASSERT_TRUE(runUntil([&] { return !bodies("DCut").isEmpty(); }, 1000, 20));
    EXPECT_EQ(bodies("DCut")[0].toHex(), QByteArray("00000000"));

    QSlider *bar = view.transition()->tBar()->slider();
    // The bar is held down while it passes four positions. Each must reach the device as its own
    // command, with none merged or dropped.
    bar->setSliderDown(true);
    for (const int position : {1200, 2400, 4800, 9999})
        bar->setValue(position);
    bar->setSliderDown(false);
    ASSERT_TRUE(runUntil([&] { return bodies("CTPs").size() == 4; }, 1000, 20));
    QList<int> positions;
    // The position is in bytes 2 and 3, high byte first: 1200 arrives as 04 B0, and 4 * 256 + 176
    // gives 1200 again. The casts to quint8 keep a byte such as B0 from turning negative where
    // char is signed.
    for (const QByteArray &body : bodies("CTPs"))
        positions << ((quint8(body[2]) << 8) | quint8(body[3]));
    EXPECT_EQ(positions, (QList<int>{1200, 2400, 4800, 9999}));
}

TEST_F(EndToEndTest, PaintedWindowAndTheDrivenBlocksFade)
{
    QTemporaryDir folder;
    MultiViewPresetStore store(folder.filePath(QStringLiteral("a.json")),
                               folder.filePath(QStringLiteral("b.json")));
    // The sheet is built only after the multiviewer count has arrived, so its tile exists when the
    // test clicks it.
    ASSERT_TRUE(runUntil([&] { return controller->deviceConfig().raw.contains("mv.count"); }, 1000, 20));
    ATEMMultiViewSheet sheet(*controller, store);
    sheet.show();
    ASSERT_EQ(sheet.tiles().size(), 1);
    QTest::mouseClick(sheet.tiles()[0], Qt::LeftButton);
    for (MultiViewChip *chip : sheet.chips()) {
        if (chip->source() == 2)
            chip->click();
    }
    ASSERT_TRUE(runUntil([&] { return !bodies("CMvI").isEmpty(); }, 1000, 20));
    // The last two bytes are the source, here 2.
    EXPECT_EQ(bodies("CMvI")[0].toHex(), QByteArray("00030002"));

    ATEMView view(*controller);
    view.show();
    // Two fade reports go out together, one for each block: the first is off and the second on.
    // The panel drives the first block and must show plain FTB, then FTB ON after the change to
    // "me:1".
    device.sendReliable(ATEMPacket::command("FtbS", QByteArray::fromHex("000000")) +
                        ATEMPacket::command("FtbS", QByteArray::fromHex("010100")));
    ASSERT_TRUE(runUntil([&] { return controller->deviceConfig().raw.contains("ftb.active"); }, 1000, 20));
    EXPECT_EQ(view.transitionBlock()->ftbButton()->text(), QStringLiteral("FTB"));
    controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("me:1"));
    ASSERT_TRUE(runUntil(
        [&] { return view.transitionBlock()->ftbButton()->text() == QStringLiteral("FTB ON"); }, 1000, 20));
}

// A switcher that goes away: the prompt says that it stopped responding, and while the switcher
// is dialled again and does not answer, that stays in view through every new attempt rather than
// coming and going with it or turning into advice to check its address.
TEST_F(EndToEndTest, ASwitcherThatGoesAwaySaysSoThroughEveryNewAttempt)
{
    ConnectPrompt prompt(*controller, nullptr);
    prompt.resize(600, 400);
    prompt.show();
    // The device just stops answering, so the driver has to notice the loss by itself.
    device.silent = true;
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 12000, 100));
    // Gathers the texts of those prompt labels that are visible at the moment, the loss before the
    // detail.
    const auto seen = [&] {
        QStringList lines;
        for (QLabel *label : {&prompt.lossLabel(), &prompt.detailLabel()})
            if (label->isVisible())
                lines << label->text();
        return lines;
    };
    // Comparing the joined text also proves that just one line is shown, since a second would add
    // a separator.
    EXPECT_EQ(seen().join(u'|').toStdString(), ATEMDriver::stoppedRespondingText.toStdString());

    // The registry's supervisor steps every 2 s for half a minute of silence.
    QStringList gaps;
    bool dialFailed = false;
    int dials = 0;
    // 300 steps of 100 ms, with a redial offered on each multiple of 2000, so 15 times. Wrong
    // lines are collected with their time and reported together after the loop, instead of ending
    // it at the first.
    for (qint64 spent = 0; spent < 30000; spent += 100) {
        if (spent % 2000 == 0) {
            const bool wasConnecting = controller->status().is<ConnectionStatus::Connecting>();
            controller->redialIfDue(Clock::now());
            // Counts only a change into Connecting, so a call made while an attempt is still
            // running is not taken for a new dial.
            dials += !wasConnecting && controller->status().is<ConnectionStatus::Connecting>();
        }
        // The condition is true at once, so this just gives pending events a chance to run before
        // the prompt is read.
        runUntil([] { return true; });
        const QStringList lines = seen();
        if (!lines.contains(ATEMDriver::stoppedRespondingText))
            gaps << QStringLiteral("%1 ms: %2").arg(spent).arg(lines.join(u'|'));
        // A switcher that answered at this address before is lost, not misaddressed: the dials'
        // failure says it stopped responding, never to check the address.
        dialFailed = dialFailed || controller->lastDialFailure() == ATEMDriver::stoppedRespondingText;
        if (lines.contains(ATEMDriver::noAnswerText))
            gaps << QStringLiteral("%1 ms: the address is blamed: %2").arg(spent).arg(lines.join(u'|'));
        clock.advance(100);
    }
    // Unless at least two dials were started, the loop would not have shown that the message
    // survives a new attempt.
    EXPECT_GE(dials, 2);
    EXPECT_TRUE(dialFailed) << "no dial failed";
    EXPECT_TRUE(gaps.isEmpty()) << gaps.join(u'\n').toStdString();

    // Back: the panel's work resumes and nothing of the loss is kept.
    device.silent = false;
    ASSERT_TRUE(runUntil(
        [&] {
            // Nothing else offers redials in this test, so the wait has to do it or the controller
            // would stay disconnected.
            controller->redialIfDue(Clock::now());
            return controller->isConnected();
        },
        40000, 100));
    EXPECT_FALSE(controller->lostBecause());
    EXPECT_FALSE(controller->lastDialFailure());
    EXPECT_EQ(ConnectPrompt::promptDetail(*controller), std::nullopt);
}
