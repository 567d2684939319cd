/*
 * Works the pad, zoom and focus controls with synthetic mouse, key and accessibility events and
 * compares the byte messages that reach a loopback head. The usual path is press, wait for the
 * drive, release, wait for the stop, then settle and count exactly, because the waits alone would
 * accept surplus messages. Time comes from the rig's fake clock, advanced by the tests and by the
 * waits, so a long hold costs no real time.
 */
#include "CameraPanelRig.h"

#include "ui/camera/CameraFocusCard.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraPadCard.h"
#include "ui/camera/CameraZoomCard.h"
#include "ui/camera/HoldButton.h"
#include "ui/camera/SpeedRow.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTSegment.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QSlider>

namespace {

// Expected bytes come from VISCACommands rather than literals, so these tests pin down which
// commands arrive and when, not how they are encoded.
QByteArray frame(const QByteArray &body)
{
    return VISCACommands::frame(1, body);
}

// Whole messages are compared, so both 8s must equal what an untouched pad sends. Another default
// speed would show up as a timeout in await, not as a mismatch.
QByteArray move(PTZDirection direction)
{
    return frame(VISCACommands::move(direction, 8, 8, CameraCapabilities{}));
}

const QByteArray stop = frame(VISCACommands::stop());

struct PadMotion : CameraPanelRig {
    void SetUp() override
    {
        // The base goes first: it installs the fake clock and registers the drivers that
        // startVisca relies on when it connects.
        CameraPanelRig::SetUp();
        startVisca();
    }

    HoldButton *pad(PTZDirection direction) const { return view->padCard()->button(direction); }

    // Counts from the last clearing of the head's received list, not from this call, and returns
    // as soon as the count is reached. Proving that nothing more was sent takes a settle and an
    // exact count afterwards.
    bool await(const QList<QByteArray> &of, qsizetype count)
    {
        return until([&] { return commands(of).size() >= count; });
    }
};

} // namespace

TEST_F(PadMotion, AHeldArrowSendsOneDriveAndOneStopAtTheReleaseWherever)
{
    HoldButton *up = pad(PTZDirection::up);
    QTest::mousePress(up, Qt::LeftButton);
    ASSERT_TRUE(await({move(PTZDirection::up)}, 1));
    // Dragging off the button must neither repeat the drive nor end it; the exact count of two
    // below would catch either.
    for (int x = 0; x < 400; x += 40)
        QTest::mouseMove(up, QPoint(x, -x));
    clock.advance(2000);
    // The release lands far outside the button and must still stop the head, which a handler for
    // clicks inside the button would miss.
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(600, -500));
    ASSERT_TRUE(await({move(PTZDirection::up), stop}, 2));
    settle();
    const auto sent = commands({move(PTZDirection::up), stop});
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].message, move(PTZDirection::up));
    EXPECT_EQ(sent[1].message, stop);
    // Within one turn of the head's command pump.
    EXPECT_GE(sent[1].atMs - sent[0].atMs, 2000);
    EXPECT_LE(sent[1].atMs - sent[0].atMs, 2000 + 50);
    EXPECT_FALSE(view->motion().moving());
}

TEST_F(PadMotion, ADiagonalIsOneMessageAndTheCentreClickTwoStops)
{
    // A click quicker than the head's command pump would let the stop overtake its drive.
    QTest::mousePress(pad(PTZDirection::upLeft), Qt::LeftButton);
    ASSERT_TRUE(await({move(PTZDirection::upLeft)}, 1));
    QTest::mouseRelease(pad(PTZDirection::upLeft), Qt::LeftButton);
    ASSERT_TRUE(await({stop}, 1));
    // Two single-axis drives would also move the head diagonally, so their absence is checked
    // separately.
    EXPECT_EQ(commands({move(PTZDirection::up), move(PTZDirection::left)}).size(), 0);
    QTest::mouseClick(pad(PTZDirection::stop), Qt::LeftButton);
    // The click makes two stops in one turn; the head's queue lets the first go and folds the
    // second into it, since a queued stop replaces what waits for the same motor.
    ASSERT_TRUE(await({stop}, 2));
    settle();
    EXPECT_FALSE(view->motion().moving());
    EXPECT_EQ(commands({move(PTZDirection::upLeft)}).size(), 1);
}

TEST_F(PadMotion, WhateverEndsAHeldPressSendsOneStop)
{
    struct Case {
        const char *name;
        std::function<void(CameraPanelRig &)> interrupt;
        // A dropped connection takes the head with it: the stop is made but has nowhere to go.
        bool reachesHead;
    };
    const Case cases[] = {
        {"application leaves the foreground",
         [](CameraPanelRig &) { Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive); }, true},
        {"panel goes away", [](CameraPanelRig &rig) { rig.view.reset(); }, true},
        {"status drops",
         [](CameraPanelRig &rig) {
             rig.controller->disconnect();
             ASSERT_TRUE(rig.until([&] { return !rig.view->motion().moving(); }));
         },
         false},
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        // Puts back whatever the preceding case took down, so that each case starts with a view
        // and a connection.
        if (!view)
            makeView();
        if (!controller->isConnected()) {
            controller->connect();
            ASSERT_TRUE(until([&] { return controller->isConnected(); }));
        }
        head->received.clear();
        // Looked up afresh in each round, since a rebuilt view has new buttons.
        HoldButton *right = pad(PTZDirection::right);
        QTest::mousePress(right, Qt::LeftButton);
        ASSERT_TRUE(await({move(PTZDirection::right)}, 1));
        one.interrupt(*this);
        if (one.reachesHead) {
            ASSERT_TRUE(await({stop}, 1));
        }
        // Without a view the button is gone too and must not be touched. Otherwise the late
        // release follows an already ended press, and the count below shows that it adds no second
        // stop.
        if (view) {
            EXPECT_FALSE(view->motion().moving());
            QTest::mouseRelease(right, Qt::LeftButton);
            EXPECT_FALSE(view->motion().moving());
        }
        settle();
        EXPECT_EQ(commands({stop}).size(), one.reachesHead ? 1 : 0);
        EXPECT_EQ(commands({move(PTZDirection::right)}).size(), 1);
    }
}

TEST_F(PadMotion, ADisconnectedPadTakesNoPress)
{
    controller->disconnect();
    // Gives pending events a turn before the button's enabled state is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pad(PTZDirection::up)->isEnabled());
    QTest::mouseClick(pad(PTZDirection::up), Qt::LeftButton);
    EXPECT_FALSE(view->motion().moving());
}

TEST_F(PadMotion, SpaceHoldsAPadButtonAndTheAccessibilityActionNudges)
{
    HoldButton *down = pad(PTZDirection::down);
    down->setFocus();
    QTest::keyPress(down, Qt::Key_Space);
    ASSERT_TRUE(await({move(PTZDirection::down)}, 1));
    clock.advance(500);
    QTest::keyRelease(down, Qt::Key_Space);
    ASSERT_TRUE(await({stop}, 1));

    // Clears the stop of the key press, so the zero count below speaks for the nudge alone.
    head->received.clear();
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(pad(PTZDirection::left));
    ASSERT_TRUE(element && element->actionInterface());
    EXPECT_EQ(element->text(QAccessible::Name), "left");
    // The action has no release, so the nudge must end itself after a set time.
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(await({move(PTZDirection::left)}, 1));
    // Settling moves fake time on by 20 turns of 10 ms. That is 200 ms, short of the 350 ms nudge,
    // so no stop may have arrived yet.
    settle();
    EXPECT_EQ(commands({stop}).size(), 0);
    ASSERT_TRUE(await({stop}, 1));
    const auto sent = commands({move(PTZDirection::left), stop});
    EXPECT_GE(sent.last().atMs - sent.first().atMs, 350);
    // The 50 ms allowance covers the 10 ms polling steps and the delay in the head's command pump.
    EXPECT_LE(sent.last().atMs - sent.first().atMs, 350 + 50);
    EXPECT_FALSE(view->motion().moving());
}

TEST_F(PadMotion, TeleCarriesTheSpeedRowAndFocusRockersRestInAuto)
{
    view->zoomCard()->speedRow()->slider()->setValue(6);
    // The value beside the slider is a secondary reading, not a label.
    EXPECT_EQ(view->zoomCard()->speedRow()->number()->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::secondaryLabel));
    HoldButton *tele = view->zoomCard()->tele();
    const QByteArray drive = frame(VISCACommands::zoom(ZoomDirection::tele, 6));
    const QByteArray zoomStop = frame(VISCACommands::zoom(ZoomDirection::stop, 0));
    QTest::mousePress(tele, Qt::LeftButton);
    ASSERT_TRUE(await({drive}, 1));
    // Leaves the button while it is held, as with the pad; the single drive counted below shows
    // that the zoom did not restart.
    QTest::mouseMove(tele, QPoint(300, 10));
    QTest::mouseRelease(tele, Qt::LeftButton, {}, QPoint(300, 10));
    ASSERT_TRUE(await({zoomStop}, 1));
    EXPECT_EQ(commands({drive}).size(), 1);

    // The fixture's head reports automatic focus.
    ASSERT_EQ(view->facts().focusMode, CameraState::FocusMode::automatic);
    HoldButton *nearRocker = view->focusCard()->nearRocker();
    EXPECT_FALSE(nearRocker->isEnabled());
    QTest::mouseClick(nearRocker, Qt::LeftButton);
    EXPECT_FALSE(view->motion().focusing());
}

// A head that does not answer the focus-mode question: the card says so, shows no mode and
// leaves the rockers usable. A choice of mode goes to the head as its own command, and the card
// follows the mode the head then has.
TEST_F(CameraPanelRig, FocusModeWritesAndSaysWhenTheHeadDoesNotReportIt)
{
    // Built by hand because startVisca creates and connects the head in one go, while the
    // unanswered question has to be set before start connects.
    head = std::make_unique<VISCAHeadFixture>();
    head->lacking = {0x38};
    RouterConnection row;
    row.name = QStringLiteral("Rig");
    row.vendor = RouterVendor::viscaCamera;
    row.host = QStringLiteral("127.0.0.1");
    row.port = head->tcpPort();
    start(row);
    CameraFocusCard *card = view->focusCard();
    EXPECT_FALSE(view->facts().focusMode.has_value());
    EXPECT_EQ(card->note()->text(), "Mode not reported");
    const QList<QAbstractButton *> segments = card->modePicker()->segments();
    ASSERT_EQ(segments.size(), 2);
    for (QAbstractButton *segment : segments)
        EXPECT_FALSE(segment->isChecked()) << segment->text().toStdString();
    EXPECT_TRUE(card->nearRocker()->isEnabled()) << "no mode reported is not automatic focus";

    // From here the head answers again, so the card can follow a reported mode.
    head->lacking.clear();
    // Manual comes first because the fixture's head begins in automatic, making both choices real
    // changes. Ending in automatic also sets up the last check on the rockers.
    const struct {
        int segment;
        CameraState::FocusMode mode;
        const char *note;
    } choices[] = {{1, CameraState::FocusMode::manual, ""},
                   {0, CameraState::FocusMode::automatic, "Automatic"}};
    for (const auto &choice : choices) {
        const QByteArray command = frame(VISCACommands::focusMode(choice.mode));
        // The received list is not cleared here, so the click is measured against the count before
        // it.
        const qsizetype before = commands({command}).size();
        QTest::mouseClick(segments[choice.segment], Qt::LeftButton);
        ASSERT_TRUE(until([&] { return commands({command}).size() == before + 1; }))
            << segments[choice.segment]->text().toStdString();
        settle();
        EXPECT_EQ(view->facts().focusMode, choice.mode);
        EXPECT_EQ(card->note()->text(), QString::fromUtf8(choice.note));
        EXPECT_TRUE(segments[choice.segment]->isChecked());
    }
    EXPECT_FALSE(card->nearRocker()->isEnabled()) << "automatic focus rests the rockers";
}
