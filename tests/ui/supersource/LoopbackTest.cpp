// The workspace through the real switcher driver and the controller, against the loopback
// switcher: what the operator does on the stage, as the switcher sees it on the wire.
#include "ATEMSwitcherFixture.h"
#include "SuperSourceFixture.h"

#include "drivers/router/RouterTestSupport.h"
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "ui/design/SheetPresenter.h"
#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceMacroSheet.h"
#include "ui/supersource/SuperSourceStages.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Fixture = ATEMSwitcherFixture;

// Acts on a view that is connected to a loopback device and decodes the box and macro commands the
// device receives. SetUp adds four box reports to the device's dump, connects and waits for the
// fourth; each test then builds its own view, operates it and reads the datagrams through writes()
// or directly. Retransmitted datagrams are skipped, because counts and order matter. Sending
// depends on time, so results are judged only after runUntil() has let merging, tweening or
// recording proceed. Boxes made here have size 480 of 1000, a little under half the frame.
SuperSourceBox quarter(qint64 x, qint64 y, int source)
{
    SuperSourceBox box;
    box.enabled = true;
    box.source = source;
    box.x = x;
    box.y = y;
    box.size = 480;
    return box;
}

// (mask, SuperSource, box, x, y) of a box write in the modern layout.
struct Written {
    int mask;
    int superSource;
    int index;
    int x;
    int y;
    bool operator==(const Written &) const = default;
};

struct LoopbackTest : ControllerAgainstFixtureTest<ATEMDriver, Fixture, DriverFactory::DriverType::atem> {
    // Declared before the store that keeps its file in this folder: members are destroyed in
    // reverse order, so the folder goes last.
    QTemporaryDir folder;
    std::unique_ptr<SuperSourceLayoutStore> layouts;

    void SetUp() override
    {
        prepareSuperSourceTests();
        // Installed before the controller and the views are made, so that nothing they do starts
        // on another clock.
        Clock::install(&clock);
        device.dump = Fixture::standardDump();
        const QList<SuperSourceBox> boxes{quarter(-760, 420, 1), quarter(760, 420, 2), quarter(-760, -420, 3),
                                          quarter(760, -420, 4)};
        for (int i = 0; i < boxes.size(); ++i) {
            // Reuses the encoder for box writes: its first ten bytes are cut off and the rest
            // becomes the body of a report. The mask 1023 has the ten lowest bits set.
            const QByteArray report =
                ATEMPacket::command("SSBP", ATEMPacket::superSourceBox(boxes[i], 0, i, 1023, true).mid(10));
            // Inserting before the last entry keeps that entry at the end of the dump, and the
            // reports stay in the order of the boxes.
            device.dump.insert(device.dump.size() - 1, report);
        }
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Studio"),
                                                         RouterVendor::blackmagicATEM, device.port()));
        layouts = std::make_unique<SuperSourceLayoutStore>(folder.filePath(QStringLiteral("layouts.json")));
        controller->connect();
        // A connection alone is not enough. Box 3 is reported last, so once it is in the raw
        // configuration the other three are there too, and the tests can rely on their positions.
        ASSERT_TRUE(runUntil([&] {
            return controller->isConnected() &&
                controller->deviceConfig().raw.contains(QStringLiteral("ssrc.0.box.3"));
        }));
    }

    // Gives the box writes received so far in order of arrival. A datagram can carry several
    // commands, so its blocks are filtered by name once more.
    QList<Written> writes() const
    {
        QList<Written> found;
        for (const Fixture::Datagram &datagram : device.receivedWith(QStringLiteral("CSBP"))) {
            // A repeated datagram holds the same writes and would count them twice.
            if (datagram.has(ATEMPacket::Flags::retransmission))
                continue;
            for (const ATEMPacket::Block &block : datagram.blocks) {
                if (block.name != QLatin1String("CSBP"))
                    continue;
                const QByteArray &b = block.body;
                // Positions are signed 16-bit numbers with the high byte first: -800 arrives as
                // 64736, and the cast to qint16 restores the sign. The single bytes go through
                // quint8 because char may be signed.
                found.append({ATEMPacket::readBigEndian(b, 0), quint8(b[2]), quint8(b[3]),
                              qint16(ATEMPacket::readBigEndian(b, 8)),
                              qint16(ATEMPacket::readBigEndian(b, 10))});
            }
        }
        return found;
    }

    void mouse(QWidget *widget, QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(widget, &event);
    }
};

} // namespace

TEST_F(LoopbackTest, ACanvasDragReachesTheSwitcherAsMergedBoxWritesWithTheSettleResend)
{
    SuperSourceView view(*controller, layouts.get(), nullptr);
    view.resize(1200, 900);
    view.show();
    LoopbackWire::settle();
    ASSERT_TRUE(view.workspace().ready());
    SuperSourceCanvas *canvas = view.stages()->canvas();
    ASSERT_TRUE(canvas);
    const QPointF start = canvas->boxRect(0).center();
    mouse(canvas, QEvent::MouseButtonPress, start);
    const int moves = 12;
    // Twelve steps of (5, 2) points, 4 ms apart, end at (60, 24) after 48 ms on the test clock.
    // Settling after each one lets its report travel on before the next move.
    for (int i = 1; i <= moves; ++i) {
        mouse(canvas, QEvent::MouseMove, start + QPointF(5.0 * i, 2.0 * i));
        LoopbackWire::settle();
        clock.advance(4); // a pointer at 240 moves a second
    }
    mouse(canvas, QEvent::MouseButtonRelease, start + QPointF(5.0 * moves, 2.0 * moves));
    ASSERT_TRUE(runUntil([&] { return writes().size() >= 3; }, 1000, 10));
    // The condition is never true, so this only keeps the event loop turning for the given time,
    // and its result carries no meaning.
    runUntil([] { return false; }, 400, 10); // past the settle resend

    const QList<Written> sent = writes();
    ASSERT_FALSE(sent.isEmpty());
    // Without merging there would be a write for each of the twelve moves and the resend on top.
    EXPECT_LT(sent.size(), moves) << "writes to one box close together are merged";
    for (const Written &w : sent) {
        EXPECT_EQ(w.index, 0);
        EXPECT_EQ(w.superSource, 0);
        // 12 is made up of the bits 4 and 8; any other bit would mean that the drag also wrote a
        // field besides the position.
        EXPECT_EQ(w.mask & ~12, 0) << "only the position goes out for a drag";
    }
    // The 60 points are taken as a share of the canvas's actual width, which the layout of the
    // view decides, and scaled to 3200 units. A fixed number would break whenever that layout
    // changes.
    const qint64 expectedX = -760 + SuperSourceNumbers::nearest(5.0 * moves / canvas->width() * 3200);
    EXPECT_EQ(sent.last().x, expectedX);
    const int finals =
        int(std::count_if(sent.cbegin(), sent.cend(), [&](const Written &w) { return w.x == expectedX; }));
    EXPECT_GE(finals, 2) << "the last position is sent again once the drag has settled";
}

TEST_F(LoopbackTest, AnAnimatedRecallGoesOutAsTheTweenSteps)
{
    SuperSourceView view(*controller, layouts.get(), nullptr);
    view.show();
    LoopbackWire::settle();
    ASSERT_TRUE(view.workspace().ready());
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Side by side");
    // Box 0 has just 40 units to go, from -760 to -800, which still leaves room for a dozen
    // different whole positions on the way.
    layout.boxes = {quarter(-800, 0, 1), quarter(800, 0, 2), quarter(0, 0, 3), quarter(0, 0, 4)};
    layout.boxes[2].enabled = false;
    layout.boxes[3].enabled = false;
    view.workspace().recall(layout);
    runUntil([] { return false; }, 1200, 8);
    // A set, so that writes repeating a position do not pass for steps.
    QSet<int> positions;
    for (const Written &w : writes()) {
        if (w.index == 0)
            positions.insert(w.x);
    }
    EXPECT_GE(positions.size(), 12) << "the boxes move in many steps";
    // The movement has to arrive at the target itself and not merely near it.
    EXPECT_TRUE(positions.contains(-800));
}

TEST_F(LoopbackTest, TheMacroSheetsRecordingReachesTheSwitcherInOrder)
{
    SuperSourceView view(*controller, layouts.get(), nullptr);
    view.show();
    LoopbackWire::settle();
    ASSERT_TRUE(view.workspace().ready());
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Two up");
    layout.boxes = {quarter(-800, 0, 1), quarter(800, 0, 2)};
    // A snap is a single step, so the recording writes each of the two boxes once.
    view.workspace().setSpeedRaw(QStringLiteral("snap"));
    view.workspace().setBakeSlot(5);
    // The layout is passed on as add() returned it, after speed and slot have been set.
    view.workspace().setBaking(layouts->add({layout}).first());
    auto *sheet = qobject_cast<SuperSourceMacroSheet *>(view.bakeSheet()->dialog());
    ASSERT_TRUE(sheet);
    sheet->recordButton()->click();
    // MAct closes the expected sequence, so once it has arrived the commands before it can be
    // read.
    ASSERT_TRUE(runUntil([&] { return !device.receivedWith(QStringLiteral("MAct")).isEmpty(); }));
    // All datagrams are walked in order, since a lookup by name would lose the order between
    // different commands. MSlp is collected although none is expected, so that one turning up
    // would fail the comparison.
    QStringList order;
    for (const Fixture::Datagram &datagram : device.received) {
        if (datagram.has(ATEMPacket::Flags::retransmission))
            continue;
        for (const ATEMPacket::Block &block : datagram.blocks) {
            if (QStringList{"MSRc", "CSBP", "MSlp", "MAct"}.contains(block.name))
                order << block.name;
        }
    }
    const qsizetype start = order.indexOf(QStringLiteral("MSRc"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(order.mid(start), (QStringList{"MSRc", "CSBP", "CSBP", "MAct"})) << "one cut, two boxes";
    // The number at the start of this command's body counts macros from 0, while the sheet's slots
    // count from 1.
    const QByteArray record = device.receivedWith(QStringLiteral("MSRc")).first().blocks.first().body;
    EXPECT_EQ(ATEMPacket::readBigEndian(record, 0), 4) << "slot 5 is macro 4";
}
