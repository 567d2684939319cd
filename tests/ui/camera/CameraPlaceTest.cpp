#include "../../app/KeepsPlaceChecks.h"
#include "CameraPanelRig.h"

#include "ui/camera/CameraFocusCard.h"
#include "ui/camera/CameraPadCard.h"
#include "ui/camera/CameraZoomCard.h"
#include "ui/camera/SpeedRow.h"
#include "ui/design/VTSegment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

// What the selected head can do changes under the panel: a head that goes with the connection
// leaves the speeds assumed of one that cannot be reached, and another head may be another model.
// The pad, zoom and focus cards keep their controls and take the new ranges and choices.
namespace {

// The head lost and connected again, the panel following each.
KeepsPlaceChecks::Change lostAndBack(CameraPanelRig &rig, int reachedPan)
{
    return {QStringLiteral("the head lost and connected again"), [&rig, reachedPan] {
                rig.controller->disconnect();
                ASSERT_TRUE(rig.until([&] {
                    return !rig.controller->isConnected() &&
                        rig.view->facts().capabilities == CameraFacts::fallbackCapabilities();
                }));
                // The panel as the operator sees it while the head is away.
                rig.settle();
                KeepsPlaceChecks::atMidpoint();
                rig.controller->connect();
                ASSERT_TRUE(rig.until([&] {
                    return rig.controller->isConnected() &&
                        rig.view->facts().capabilities.maxPanSpeed == reachedPan;
                }));
                rig.settle();
            }};
}

TEST_F(CameraPanelRig, ThePanelKeepsTheOperatorsPlaceAsTheHeadComesAndGoes)
{
    startPanasonic();
    const int reached = view->facts().capabilities.maxPanSpeed;
    // The change moves what the cards are made of, or this proves nothing.
    ASSERT_NE(reached, CameraFacts::fallbackCapabilities().maxPanSpeed);
    KeepsPlaceChecks::expectPlaceKept(view.get(), {lostAndBack(*this, reached)});
}

TEST_F(CameraPanelRig, TheSpeedRowsTakeTheHeadsRangeAndKeepTheOperatorsSpeed)
{
    startPanasonic();
    const auto pan = [&] { return view->padCard()->panRow(); };
    ASSERT_EQ(pan()->slider()->maximum(), 49);
    pan()->slider()->setValue(40);
    ASSERT_EQ(view->motion().panSpeed, 40);
    controller->disconnect();
    ASSERT_TRUE(until([&] { return !controller->isConnected(); }));
    // A slower head's slider rests at its end, and the speed the operator set stays theirs.
    EXPECT_EQ(pan()->slider()->maximum(), CameraFacts::fallbackCapabilities().maxPanSpeed);
    EXPECT_EQ(pan()->number()->text(), QStringLiteral("40"));
    EXPECT_EQ(view->motion().panSpeed, 40);
    controller->connect();
    ASSERT_TRUE(until([&] { return controller->isConnected() && pan()->slider()->maximum() == 49; }));
    EXPECT_EQ(pan()->slider()->value(), 40);
    EXPECT_EQ(view->motion().panSpeed, 40);
}

// Each card shows what another head can do from the same widgets: rows shown or hidden, the focus
// choices the head offers, the reported mode among them.
TEST_F(CameraPanelRig, EachMovementCardFollowsWhatTheHeadCanDoInPlace)
{
    startSimulated(1);
    struct Can {
        const char *what;
        bool pan, zoom, variableZoom, autoFocus, manualFocus;
        QStringList modes;
    };
    const Can cases[] = {
        {"everything", true, true, true, true, true, {QStringLiteral("Auto"), QStringLiteral("Manual")}},
        {"manual focus only", true, true, true, false, true, {QStringLiteral("Manual")}},
        {"no pan or tilt, zoom of one speed, automatic focus only",
         false,
         true,
         false,
         true,
         false,
         {QStringLiteral("Auto")}},
        {"no zoom, no focus modes", true, false, true, false, false, {}},
        {"everything again",
         true,
         true,
         true,
         true,
         true,
         {QStringLiteral("Auto"), QStringLiteral("Manual")}},
    };
    CameraPadCard *pad = view->padCard();
    CameraZoomCard *zoom = view->zoomCard();
    CameraFocusCard *focus = view->focusCard();
    VTSegment *picker = focus->modePicker();
    for (const Can &can : cases) {
        SCOPED_TRACE(can.what);
        CameraFacts facts = view->facts();
        facts.capabilities.supportsPan = facts.capabilities.supportsTilt = can.pan;
        facts.capabilities.supportsZoom = can.zoom;
        facts.capabilities.supportsVariableZoomSpeed = can.variableZoom;
        facts.capabilities.supportsAutoFocus = can.autoFocus;
        facts.capabilities.supportsManualFocus = can.manualFocus;
        facts.focusMode = CameraState::FocusMode::manual;
        pad->show(facts);
        zoom->show(facts);
        focus->show(facts);
        EXPECT_EQ(pad->panRow()->isVisibleTo(pad), can.pan);
        EXPECT_EQ(pad->tiltRow()->isVisibleTo(pad), can.pan);
        EXPECT_EQ(pad->readout(QStringLiteral("camera.zoom"))->isVisibleTo(pad), can.zoom);
        EXPECT_EQ(zoom->speedRow()->isVisibleTo(zoom), can.variableZoom);
        EXPECT_EQ(focus->modePicker(), picker);
        QStringList titles;
        for (QAbstractButton *segment : picker->segments())
            titles << segment->text();
        EXPECT_EQ(titles, can.modes);
        EXPECT_EQ(picker->current(), int(can.modes.indexOf(QStringLiteral("Manual"))));
    }
}

} // namespace
