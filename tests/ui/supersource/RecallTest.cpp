// Recall, the stage preview and the edit history against the demo SuperSource on fake time.
#include "SuperSourceFixture.h"

#include "drivers/switcher/supersource/SuperSourceHistory.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <gtest/gtest.h>

namespace {

// The source is left unset, so a recall of such a box moves it without choosing an input and the
// switcher's own input stays.
SuperSourceBox placed(qint64 x, qint64 y, qint64 size, bool enabled = true)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.x = x;
    b.y = y;
    b.size = size;
    return b;
}

// The workspace is built on the demo's controller and layouts. It is declared after the demo so
// that it is destroyed first, while both still exist.
struct RecallTest : ::testing::Test {
    DemoSuperSource demo;
    std::unique_ptr<SuperSourceWorkspace> workspace;

    void SetUp() override
    {
        workspace = std::make_unique<SuperSourceWorkspace>(*demo.controller, demo.layouts.get());
        // The workspace is not asked for anything until the demo has settled, because it drops
        // recalls before the switcher has reported. A failed assertion in SetUp also keeps the
        // test body from running.
        demo.settle();
        ASSERT_TRUE(workspace->ready());
    }

    // Returns the layout as the library stored it rather than the local one, so a test can compare
    // its id with the one the workspace remembers.
    SuperSourceLayout stored(const QList<SuperSourceBox> &boxes)
    {
        SuperSourceLayout layout;
        layout.name = QStringLiteral("Two up");
        layout.boxes = boxes;
        return demo.layouts->add({layout}).first();
    }
};

} // namespace

TEST_F(RecallTest, SnapSpeedSendsAtOnceWithoutAPreview)
{
    // The workspace already exists at this point, so a speed chosen later must still count for the
    // next recall.
    Prefs::shared().setText(QStringLiteral("ssrc.speed"), QStringLiteral("snap"));
    const SuperSourceLayout layout = stored(
        {placed(-800, 0, 500), placed(800, 0, 500), placed(0, 0, 500, false), placed(0, 0, 500, false)});
    workspace->recall(layout);
    ASSERT_EQ(demo.log.recalls().size(), 1);
    const SuperSourceRecall sent = demo.log.recalls()[0];
    EXPECT_FALSE(sent.animation.animate);
    EXPECT_EQ(sent.animation.durationMs, 0);
    EXPECT_EQ(sent.superSource, 0);
    EXPECT_EQ(workspace->preview(), std::nullopt);
    EXPECT_EQ(workspace->stageAnimation(), std::nullopt) << "the stage jumps to the report";
    EXPECT_EQ(workspace->lastRecalled(), layout.id);
    demo.settle();
    // No stage animation and the resting one are two different states. The first makes the stage
    // jump to the new boxes; after settling, the resting animation is back for ordinary changes.
    EXPECT_EQ(workspace->stageAnimation(), SuperSourceStageAnimation::resting());
    EXPECT_EQ(workspace->liveBoxes()[0].x, -800) << "the switcher moved at once";
    workspace->recomputeActive();
    EXPECT_EQ(workspace->presetState().kind, SuperSourceWorkspace::PresetState::Kind::active);

    // Unknown texts in the preferences do not switch animation off. They fall back to an animated
    // recall of 600 ms with ease-in-out.
    Prefs::shared().setText(QStringLiteral("ssrc.speed"), QStringLiteral("warp"));
    Prefs::shared().setText(QStringLiteral("ssrc.easing"), QStringLiteral("bounce"));
    EXPECT_EQ(workspace->animation(), (SuperSourceAnimation{true, 600, SuperSourceEasing::easeInOut}));
}

TEST_F(RecallTest, EnteringBoxesStartOffPictureAndLeavingOnesSlideOut)
{
    workspace->setSuperSource(1); // boxes 1 and 2 on at x −800 and 800, boxes 3 and 4 off
    demo.settle();
    ASSERT_TRUE(workspace->ready());
    // Against the boxes now live, box 1 leaves, box 2 stays, box 3 enters and box 4 stays off, so
    // one recall covers every kind of change.
    const SuperSourceLayout layout = stored({placed(-800, 0, 500, false), placed(800, 0, 500),
                                             placed(400, 300, 300), placed(-400, 0, 300, false)});
    workspace->recall(layout);
    ASSERT_TRUE(workspace->preview());
    EXPECT_EQ(workspace->stageAnimation(), std::nullopt) << "the start is drawn without movement";
    // Box 3 is bound for x 400, right of centre, so it starts at 3200, the right end of the
    // position range. It is already enabled there, or it could not be seen moving in.
    EXPECT_EQ((*workspace->preview())[2].x, 3200);
    EXPECT_TRUE((*workspace->preview())[2].enabled);
    EXPECT_EQ((*workspace->preview())[2].source, std::nullopt);

    // The preview comes in two steps. The start positions have to be drawn first without movement;
    // only then are the end positions set together with the animation that leads to them.
    demo.settle(0);
    ASSERT_TRUE(workspace->preview());
    EXPECT_EQ(workspace->stageAnimation(), (SuperSourceStageAnimation{600, SuperSourceEasing::easeInOut}));
    const QList<SuperSourceBox> end = *workspace->preview();
    EXPECT_EQ(end[2].x, 400) << "then it moves in";
    // The stored layout has this box off, but the preview keeps it on so that its way out can be
    // seen. The live box is off once the recall is over.
    EXPECT_TRUE(end[0].enabled);
    EXPECT_EQ(end[0].x, -3200) << "a leaving box slides out on its own side";
    EXPECT_EQ(end[0].source, 5) << "a box without an input keeps the switcher's";

    // The recall takes 600 ms and the preview 400 ms more, so it is still there at 990 ms and gone
    // at 1020 ms.
    demo.run(990);
    EXPECT_TRUE(workspace->preview()) << "the preview lasts 0.4 s beyond the recall";
    demo.run(30);
    EXPECT_EQ(workspace->preview(), std::nullopt);
    EXPECT_EQ(workspace->stageAnimation(), SuperSourceStageAnimation::resting());
    EXPECT_EQ(workspace->liveBoxes()[2].x, 400);
    EXPECT_FALSE(workspace->liveBoxes()[0].enabled);
}

TEST_F(RecallTest, UndoAfterARecallSendsTheEarlierArrangementAndRecordsNothing)
{
    // The history needs time to record the starting arrangement. Without that entry the recall
    // below would have nothing to go back to.
    demo.run(500);
    const QList<SuperSourceBox> before = workspace->liveBoxes();
    EXPECT_FALSE(workspace->canUndo()) << "one arrangement is not enough to undo";
    workspace->recall(stored(
        {placed(-800, 0, 500), placed(800, 0, 500), placed(0, 0, 500, false), placed(0, 0, 500, false)}));
    // 1300 ms outlasts the 600 ms recall and the preview that ends at 1000 ms, and leaves time for
    // the new arrangement to be recorded.
    demo.run(1300);
    const QList<SuperSourceBox> recalled = workspace->liveBoxes();
    EXPECT_EQ(recalled[0].x, -800);
    ASSERT_TRUE(workspace->canUndo());
    EXPECT_EQ(workspace->history().canRedo(), false);

    // Emptied so that the first recall found below is the one undo sends.
    demo.log.commands.clear();
    workspace->undo();
    ASSERT_EQ(demo.log.recalls().size(), 1);
    // Undo goes out as an ordinary recall with the earlier boxes and no art, so it leaves the
    // switcher's art alone.
    EXPECT_EQ(demo.log.recalls()[0].boxes, before);
    EXPECT_EQ(demo.log.recalls()[0].art, std::nullopt);
    // While this holds, the arrangement the switcher reports is taken as the result of the undo
    // and not as a new change. That is why redo is still possible afterwards.
    EXPECT_TRUE(workspace->replaying());
    demo.run(1300);
    EXPECT_EQ(workspace->liveBoxes(), before);
    EXPECT_FALSE(workspace->replaying());
    EXPECT_FALSE(workspace->canUndo()) << "the replay recorded nothing";
    ASSERT_TRUE(workspace->canRedo());
    workspace->redo();
    demo.run(1300);
    EXPECT_EQ(workspace->liveBoxes(), recalled);
}

// The workspace goes when the operator looks at another device; the one built on coming back
// still undoes what was done before. Only a lost connection empties the history.
TEST_F(RecallTest, TheHistoryOutlivesTheWorkspaceUntilTheConnectionIsLost)
{
    demo.run(500);
    workspace->recall(stored(
        {placed(-800, 0, 500), placed(800, 0, 500), placed(0, 0, 500, false), placed(0, 0, 500, false)}));
    demo.run(1300);
    ASSERT_TRUE(workspace->canUndo());
    // Assigning a new workspace directly would build it before the old one is destroyed, and two
    // would exist at once. The reset keeps them apart, and the history has to survive a moment
    // with no workspace at all.
    workspace.reset();
    workspace = std::make_unique<SuperSourceWorkspace>(*demo.controller, demo.layouts.get());
    demo.settle();
    EXPECT_TRUE(workspace->canUndo()) << "Undo is there on coming back";
    workspace.reset();
    // The connection is lost and made again while no workspace exists, so emptying the history
    // cannot depend on one being there to notice.
    demo.controller->disconnect();
    demo.settle();
    demo.controller->connect();
    demo.settle();
    workspace = std::make_unique<SuperSourceWorkspace>(*demo.controller, demo.layouts.get());
    demo.settle();
    EXPECT_FALSE(workspace->canUndo()) << "a new connection starts a new history";
}

// Sent at once, the switcher's own arrangement comes back unchanged: it reports nothing.
TEST_F(RecallTest, AReplayThatChangesNothingLeavesTheNextChangeRecorded)
{
    Prefs::shared().setText(QStringLiteral("ssrc.speed"), QStringLiteral("snap"));
    demo.run(500);
    ASSERT_FALSE(workspace->canUndo());
    // Replaying the live boxes causes no change to report. If the replaying state waited for one,
    // it would stay on and swallow the next real change.
    workspace->replay(workspace->liveBoxes());
    demo.run(1300);
    EXPECT_FALSE(workspace->replaying()) << "the replay's own settle ends it, change or none";

    workspace->recall(stored(
        {placed(-800, 0, 500), placed(800, 0, 500), placed(0, 0, 500, false), placed(0, 0, 500, false)}));
    demo.run(1300);
    EXPECT_TRUE(workspace->canUndo()) << "the recall that followed is recorded";
}

TEST_F(RecallTest, AnEmptyPreviewReturnsTheStageToRest)
{
    workspace->solo(0);
    ASSERT_TRUE(workspace->preview());
    // An empty list cancels the preview that solo started; it is not shown as a stage without
    // boxes.
    workspace->startPreview({});
    EXPECT_EQ(workspace->preview(), std::nullopt);
    EXPECT_EQ(workspace->stageAnimation(), SuperSourceStageAnimation::resting());
    demo.run(2000);
    EXPECT_EQ(workspace->preview(), std::nullopt) << "the cancelled preview touches nothing later";
}

// Settling needs one unbroken wait of more than 2000 ms on a single connection. After
// reconnecting, 1500 ms is too short even though the runs since the first connection add up to
// 3500 ms; a further 1600 ms brings the second wait to 3100 ms and completes it.
TEST_F(RecallTest, OnlyAFullSettleOfTheCurrentConnectionCounts)
{
    demo.run(2000);
    EXPECT_FALSE(workspace->settled());
    demo.controller->disconnect();
    demo.settle();
    EXPECT_FALSE(workspace->settled()) << "a cancelled wait does not settle";
    demo.controller->connect();
    demo.settle();
    demo.run(1500);
    EXPECT_FALSE(workspace->settled()) << "the first connection's wait no longer counts";
    demo.run(1600);
    EXPECT_TRUE(workspace->settled());
}

TEST(RecallNotReadyTest, NothingIsSentBeforeTheSwitcherReports)
{
    // With false the demo reports nothing, so the workspace never becomes ready.
    DemoSuperSource demo(false);
    SuperSourceWorkspace workspace(*demo.controller, demo.layouts.get());
    SuperSourceLayout layout;
    layout.boxes = {placed(0, 0, 1000)};
    workspace.recall(layout);
    workspace.replay(layout.boxes);
    workspace.resetToDefault();
    workspace.solo(0);
    // Mask 12 is 4 plus 8, the two position fields.
    workspace.writeBox(layout.boxes[0], 0, 12);
    workspace.undo();
    // The long wait would bring out a command that had been put off rather than dropped.
    demo.settle(5000);
    EXPECT_TRUE(demo.log.commands.isEmpty());
    EXPECT_EQ(workspace.lastRecalled(), std::nullopt);
    EXPECT_EQ(workspace.preview(), std::nullopt);
    EXPECT_FALSE(workspace.settled());
}
