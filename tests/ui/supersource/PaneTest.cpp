// The stage pane, the arrange tools and the box editor of a shown workspace, against the demo.
#include "SuperSourceFixture.h"

#include "registry/ConnectionStore.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/supersource/SuperSourceBoxChip.h"
#include "ui/supersource/SuperSourceBoxEditor.h"
#include "ui/supersource/SuperSourceBoxPane.h"
#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceStages.h"
#include "ui/supersource/SuperSourceStatusRow.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/supersource/VTValueSlider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// As the view refers to the controller and the store inside demo, demo is declared first and so
// destroyed last. A failed assertion in SetUp() makes the test framework skip the test body.
struct PaneTest : ::testing::Test {
    DemoSuperSource demo;
    std::unique_ptr<SuperSourceView> view;

    void SetUp() override
    {
        view = std::make_unique<SuperSourceView>(*demo.controller, demo.layouts.get(), nullptr);
        view->resize(1200, 900);
        view->show();
        demo.settle();
        ASSERT_TRUE(workspace().ready());
    }

    SuperSourceWorkspace &workspace() const { return view->workspace(); }

    // Delivers one mouse event directly, so its effects can be checked on the next line. The
    // buttons argument is what is held after the event: the left button for a press or a move,
    // none for a release. A move has no button of its own.
    void mouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(widget, &event);
    }

    // Emits aboutToShow by hand, so a menu that fills itself on opening has its actions without
    // popping up. The result is null when no top-level action has exactly this title.
    QAction *menuAction(QMenu *menu, const QString &title)
    {
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(PaneTest, ACanvasDragSendsOnePositionWritePerMoveAndTheEchoMovesTheBox)
{
    SuperSourceCanvas *canvas = view->stages()->canvas();
    ASSERT_TRUE(canvas);
    const QPointF start = canvas->boxRect(0).center();
    mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The moves go 10, 20 and 30 pixels right of the press point. Nothing settles in between, so
    // three logged writes mean that each move sends at once.
    for (int step = 1; step <= 3; ++step)
        mouse(canvas, QEvent::MouseMove, start + QPointF(10.0 * step, 0), Qt::LeftButton);
    const QList<SuperSourceBoxWrite> writes = demo.log.boxWrites();
    ASSERT_EQ(writes.size(), 3);
    for (const SuperSourceBoxWrite &write : writes) {
        // The mask says which fields of the box a write sets: 12 is 4 for x plus 8 for y. The
        // other fields travel along but are not marked as changed.
        EXPECT_EQ(write.mask, 12);
        EXPECT_EQ(write.index, 0);
        EXPECT_EQ(write.box.source, 1) << "the rest of the box as last reported";
    }
    // The release is at the point of the third move, so the write that closes the drag, 3 + 1 = 4,
    // keeps the same position. That is why the third write, copied before the release, can still
    // be compared with the reported box.
    mouse(canvas, QEvent::MouseButtonRelease, start + QPointF(30, 0), Qt::NoButton);
    demo.settle();
    EXPECT_EQ(demo.log.boxWrites().size(), 4);
    EXPECT_EQ(workspace().liveBoxes()[0].x, writes.last().box.x) << "the echo moves the box";
    EXPECT_EQ(canvas->shown(0).x, writes.last().box.x);
    // Pressing on the box also chose it.
    EXPECT_EQ(workspace().selectedBox(), 0);
}

TEST_F(PaneTest, ChipsChooseSourcesToggleAndSolo)
{
    workspace().setSuperSource(1);
    demo.settle();
    ASSERT_EQ(view->chips().size(), 4);
    SuperSourceBoxChip *third = view->chips()[2];
    EXPECT_EQ(third->accessibleName(), QStringLiteral("Box 3, off"));
    EXPECT_TRUE(menuAction(third->menu(), QStringLiteral("Unchanged"))->isChecked());
    // Each action is looked up anew through menuAction(), which announces the menu as opening
    // again, so its state is that of the moment.
    menuAction(third->menu(), QStringLiteral("Unchanged"))->trigger();
    EXPECT_TRUE(demo.log.commands.isEmpty()) << "Unchanged sends nothing";
    QAction *camera = menuAction(third->menu(), QStringLiteral("Camera 7"));
    ASSERT_TRUE(camera);
    camera->trigger();
    ASSERT_EQ(demo.log.boxWrites().size(), 1);
    // 3 is 1 for the on state plus 2 for the source. For a box that is already on, the first bit
    // would not be needed.
    EXPECT_EQ(demo.log.boxWrites()[0].mask, 3) << "a camera for a box that is off turns it on";
    EXPECT_EQ(demo.log.boxWrites()[0].superSource, 1);
    demo.settle();
    EXPECT_EQ(third->accessibleName(), QStringLiteral("Box 3, Camera 7"));

    menuAction(view->chips()[1]->menu(), QStringLiteral("Turn Box 2 Off"))->trigger();
    // Titles count boxes from 1 and the code from 0, so "Box 2" is chips()[1]. Turning it off
    // marks just the on state and leaves its source alone.
    EXPECT_EQ(demo.log.boxWrites().last().mask, 1);
    EXPECT_FALSE(demo.log.boxWrites().last().box.enabled);

    demo.log.commands.clear();
    menuAction(third->menu(), QStringLiteral("Solo — Full Frame"))->trigger();
    // Solo goes out as one recall of all four boxes rather than as single box writes: the third
    // gets size 1000 and is on, the others are off. The art is left unset, so the recall carries
    // none.
    ASSERT_EQ(demo.log.recalls().size(), 1);
    const SuperSourceRecall solo = demo.log.recalls()[0];
    EXPECT_EQ(solo.boxes[2].size, 1000);
    EXPECT_TRUE(solo.boxes[2].enabled);
    EXPECT_FALSE(solo.boxes[0].enabled || solo.boxes[1].enabled || solo.boxes[3].enabled);
    EXPECT_EQ(solo.art, std::nullopt);
    EXPECT_TRUE(workspace().preview()) << "the stage previews the solo";
}

TEST_F(PaneTest, CaptureWithoutInputsOpensTheNewLayout)
{
    // The name of a captured layout follows from how many are stored: with six already there the
    // new one is "Layout 7".
    for (int i = 0; i < 6; ++i)
        demo.layouts->add({SuperSourceLayout{}});
    workspace().setCaptureInputs(false);
    QAction *capture = menuAction(view->captureButton()->menu(), QStringLiteral("Capture Boxes"));
    ASSERT_TRUE(capture);
    capture->trigger();
    ASSERT_EQ(demo.layouts->layouts().size(), 7);
    const SuperSourceLayout made = demo.layouts->layouts().last();
    EXPECT_EQ(made.name, QStringLiteral("Layout 7"));
    EXPECT_EQ(made.group, QStringLiteral("Captured"));
    // With the inputs left out, no box may hold a source, whatever the switcher reports.
    for (const SuperSourceBox &box : made.boxes)
        EXPECT_EQ(box.source, std::nullopt);
    ASSERT_TRUE(workspace().editing());
    EXPECT_EQ(workspace().editing()->id, made.id);
    // The menu is opened again, now with a layout in the editor, and capturing with the look must
    // still be on offer.
    EXPECT_TRUE(
        menuAction(view->captureButton()->menu(), QStringLiteral("Capture Boxes and Look"))->isEnabled());
}

// A plain click on a picker item chooses the box alone and leaves the pane as it is; Shift or Ctrl
// adds the box to the arrange selection or takes it out, never its only member, and makes it the
// edited box; while the switcher is not ready no click does anything.
TEST_F(PaneTest, PickerClicksChooseAndShiftOrCtrlClicksAddAndRemove)
{
    workspace().editBox(0);
    demo.settle();
    const QList<QAbstractButton *> items = view->boxPane()->pickerItems();
    ASSERT_EQ(items.size(), 4);
    ASSERT_TRUE(items[0]->isVisible());
    // Remembered rather than named, because the rule is that a plain click leaves whichever pane
    // was showing.
    const SuperSourceWorkspace::Pane pane = workspace().pane();
    const auto click = [&](int index, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(items[index], Qt::LeftButton, modifiers, items[index]->rect().center());
        QApplication::processEvents();
    };
    // The edited box and the arrange selection are separate state, so they are compared together
    // after every click.
    const auto state = [&] { return std::pair{workspace().selectedBox(), workspace().selection()}; };
    click(2);
    EXPECT_EQ(state(), (std::pair{2, QSet<int>{2}}));
    EXPECT_EQ(workspace().pane(), pane) << "a plain click chooses, it does not change the pane";
    click(0, Qt::ShiftModifier);
    EXPECT_EQ(state(), (std::pair{0, QSet<int>{0, 2}}));
    click(3, Qt::ControlModifier);
    EXPECT_EQ(state(), (std::pair{3, QSet<int>{0, 2, 3}}));
    click(2, Qt::ShiftModifier);
    // From {0, 2, 3} the click takes out 2 and still makes it the edited box. The edited box can
    // therefore lie outside the selection, and code must not assume that one contains the other.
    EXPECT_EQ(state(), (std::pair{2, QSet<int>{0, 3}})) << "a selected box leaves the selection";
    click(1);
    // A plain click drops the whole selection {0, 3} and starts again with the clicked box.
    EXPECT_EQ(state(), (std::pair{1, QSet<int>{1}}));
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(state(), (std::pair{1, QSet<int>{1}})) << "the only member stays";
    // The edited box's item is announced as chosen, as the arrange toggles are.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(items[1])->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(items[0])->state().checked);
    EXPECT_EQ(items[1]->accessibleName(),
              QStringLiteral("Box 2, ") + workspace().sourceName(workspace().liveBoxes()[1].source));

    // Not ready: whatever items are left are disabled, and no click does anything.
    demo.controller->disconnect();
    demo.settle();
    ASSERT_FALSE(workspace().ready());
    // The items are asked for again, since the pane may hold other ones once the switcher has
    // gone; the list taken above is not reused.
    for (QAbstractButton *item : view->boxPane()->pickerItems()) {
        EXPECT_FALSE(item->isEnabled());
        QTest::mouseClick(item, Qt::LeftButton, Qt::ShiftModifier, item->rect().center());
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    }
    EXPECT_EQ(state(), (std::pair{1, QSet<int>{1}})) << "nothing while the switcher is not ready";
}

// "Clear" shows only while two or more boxes are picked and leaves the edited box alone picked;
// opening a layout in the editor recalls it and edits its first box that is on (box 0 when none
// is); a refresh from the switcher keeps a layout that stores no inputs one that stores none.
TEST_F(PaneTest, ClearOpenInEditorAndUpdateKeepingKind)
{
    // Builds an unsaved layout with its boxes at x 0, 100, 200 and so on. Both lists need the same
    // length, because sources is read at each index of on.
    const auto layoutOf = [&](const QList<bool> &on, const QList<std::optional<qint64>> &sources) {
        SuperSourceLayout layout;
        layout.name = QStringLiteral("Two up");
        for (qsizetype i = 0; i < on.size(); ++i) {
            SuperSourceBox box;
            box.enabled = on[i];
            box.source = sources[i];
            box.x = qint64(i) * 100;
            layout.boxes << box;
        }
        return layout;
    };
    QAction *camera = menuAction(view->chips()[0]->menu(), QStringLiteral("Camera 7"));
    ASSERT_TRUE(camera);
    // Gives the first live box a source, so that a refresh which takes inputs can be told from one
    // which drops them.
    camera->trigger();
    demo.settle();
    const QList<SuperSourceBox> live = workspace().liveBoxes();
    const auto sourcesOf = [](const SuperSourceLayout &layout) {
        QList<std::optional<qint64>> sources;
        for (const SuperSourceBox &box : layout.boxes)
            sources << box.source;
        return sources;
    };
    QList<std::optional<qint64>> liveSources;
    for (const SuperSourceBox &box : live)
        liveSources << box.source;
    // A precondition of the checks below: if no live box had a source, both kinds of layout would
    // come back without inputs and the comparison would show nothing.
    ASSERT_TRUE(std::any_of(liveSources.cbegin(), liveSources.cend(),
                            [](auto source) { return source.has_value(); }));
    const SuperSourceLayout inputs =
        layoutOf({true, false, false, false}, {5, std::nullopt, std::nullopt, std::nullopt});
    // Box 0 has input 5 but is off, and box 1 is on without an input. No box that is on has one,
    // so this layout counts as storing none.
    const SuperSourceLayout offInput =
        layoutOf({false, true, false, false}, {5, std::nullopt, std::nullopt, std::nullopt});
    const SuperSourceLayout keptInputs = workspace().updateKeepingKind(inputs);
    EXPECT_EQ(keptInputs.id, inputs.id);
    EXPECT_EQ(keptInputs.name, inputs.name);
    EXPECT_EQ(keptInputs.boxes.size(), live.size());
    EXPECT_EQ(sourcesOf(keptInputs), liveSources) << "a layout that stores inputs takes the switcher's";
    const SuperSourceLayout positions = workspace().updateKeepingKind(offInput);
    EXPECT_EQ(positions.boxes.size(), live.size());
    for (const SuperSourceBox &box : positions.boxes)
        EXPECT_FALSE(box.source.has_value()) << "only an input of a box that is on counts as stored";
    // The position does come from the switcher: layoutOf() had put this box at 0, and the
    // refreshed layout has the live x instead.
    EXPECT_EQ(positions.boxes.first().x, live.first().x);

    workspace().editBox(1);
    demo.settle();
    QToolButton *clear = view->boxPane()->clearButton();
    // isVisibleTo() asks whether the button would show with the view, so the answer depends on the
    // button's own hidden state and not on the window.
    EXPECT_FALSE(clear->isVisibleTo(view.get()));
    // An arrange toggle adds box 3 without making it the edited box, unlike a Shift click in the
    // picker. That is why Clear leaves {1} and not {3}.
    view->boxPane()->arrangeToggles()[3]->click();
    demo.settle();
    ASSERT_EQ(workspace().selection(), (QSet<int>{1, 3}));
    ASSERT_TRUE(clear->isVisibleTo(view.get()));
    clear->click();
    demo.settle();
    EXPECT_EQ(workspace().selection(), QSet<int>{1});
    EXPECT_EQ(workspace().selectedBox(), 1);
    EXPECT_FALSE(clear->isVisibleTo(view.get()));

    // With boxes 2 and 3 on, the first one on is index 2. With none on there is no such box, and 0
    // is the fallback.
    const struct {
        const char *what;
        QList<bool> on;
        int edited;
    } openings[] = {{"the third box first on", {false, false, true, true}, 2},
                    {"no box on", {false, false, false, false}, 0}};
    for (const auto &each : openings) {
        SCOPED_TRACE(each.what);
        // Going back to the layouts first means that openInEditor() itself has to bring up the box
        // pane, in the second round too.
        workspace().setPane(SuperSourceWorkspace::Pane::layouts);
        workspace().openInEditor(layoutOf(each.on, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
        demo.settle();
        EXPECT_EQ(workspace().pane(), SuperSourceWorkspace::Pane::box);
        EXPECT_FALSE(workspace().liveMode());
        EXPECT_EQ(workspace().selectedBox(), each.edited);
        EXPECT_EQ(workspace().selection(), QSet<int>{each.edited});
    }
}

TEST_F(PaneTest, DistributeWritesOnlyTheMiddleBox)
{
    // Boxes 1 to 3 on in a row at x −800, 100 and 800.
    for (const auto &[index, x] : {std::pair{1, 100}, {2, 800}}) {
        // Each write starts from the box as last reported and changes only x and y, the fields
        // that mask 12 marks.
        SuperSourceBox box = workspace().liveBoxes()[index];
        box.x = x;
        box.y = 420;
        workspace().writeBox(box, index, 12);
    }
    SuperSourceBox first = workspace().liveBoxes()[0];
    first.x = -800;
    workspace().writeBox(first, 0, 12);
    // The arranging works on the reported boxes, so the three writes must have come back before
    // the buttons are used.
    demo.settle();
    workspace().editBox(0);
    for (int i : {1, 2})
        view->boxPane()->arrangeToggles()[i]->click();
    EXPECT_EQ(workspace().selection(), (QSet<int>{0, 1, 2}));
    for (int i : {0, 1, 2})
        EXPECT_TRUE(
            QAccessible::queryAccessibleInterface(view->boxPane()->arrangeToggles()[i])->state().checked)
            << "a toggle in the selection is announced as chosen";
    EXPECT_FALSE(
        QAccessible::queryAccessibleInterface(view->boxPane()->arrangeToggles()[3])->state().checked);
    EXPECT_EQ(view->boxPane()->arrangeRow()->toolTip(), QStringLiteral("3 boxes selected"));
    demo.log.commands.clear();
    // The argument true picks the horizontal direction. The outer boxes stay at −800 and 800, and
    // the middle one moves from 100 to their midpoint, (−800 + 800) / 2 = 0. Boxes that do not
    // move are not written, so there is one write.
    view->boxPane()->distributeButton(true)->click();
    ASSERT_EQ(demo.log.boxWrites().size(), 1);
    EXPECT_EQ(demo.log.boxWrites()[0].index, 1);
    EXPECT_EQ(demo.log.boxWrites()[0].box.x, 0);
    EXPECT_EQ(demo.log.boxWrites()[0].mask, 12);

    demo.log.commands.clear();
    view->boxPane()->alignButtons()[0]->click();
    // The second click must see the aligned positions as reported, hence the wait. Of the three
    // selected boxes one already sits on the line, so the first click writes two and the second
    // adds none.
    demo.settle();
    view->boxPane()->alignButtons()[0]->click();
    EXPECT_EQ(demo.log.boxWrites().size(), 2) << "aligned boxes are not written again";
}

TEST_F(PaneTest, TheBoxEditorWritesTheBoxItShows)
{
    workspace().editBox(2);
    SuperSourceBoxEditor *editor = view->boxPane()->editor();
    EXPECT_TRUE(editor->isEnabled());
    VTValueSlider *posX = editor->slider(0);
    // Setting the slider down makes the value changes count as a drag, as if the pointer held the
    // handle.
    posX->slider()->setSliderDown(true);
    for (int value : {100, 600, 1234})
        posX->slider()->setValue(value);
    // Positions are kept in hundredths of what is shown: 1234 / 100 = 12.34.
    EXPECT_EQ(posX->shownText(), QStringLiteral("12.34")) << "the read-out follows the pointer";
    EXPECT_TRUE(demo.log.boxWrites().isEmpty()) << "nothing goes out while the drag runs";
    // Letting go sends the last of the three values. Its mask is 4, x alone, whereas a canvas drag
    // marks x and y.
    posX->slider()->setSliderDown(false);
    ASSERT_EQ(demo.log.boxWrites().size(), 1) << "the drag goes out once, when it ends";
    EXPECT_EQ(demo.log.boxWrites().last().box.x, 1234);
    EXPECT_EQ(demo.log.boxWrites().last().mask, 4);
    EXPECT_EQ(demo.log.boxWrites().last().index, 2);

    VTValueSlider *size = editor->slider(2);
    size->resetButton()->click();
    // Reset is an edit like any other: it goes out at once as one write, with 16 marking the size.
    EXPECT_EQ(demo.log.boxWrites().last().box.size, 500);
    EXPECT_EQ(demo.log.boxWrites().last().mask, 16);

    // A picked number beyond the report: the editor shows and writes the last box.
    demo.log.commands.clear();
    workspace().editBox(7);
    // Makes the editor load the box now, before the button is pressed. Number 7 does not exist
    // among four boxes, so the editor falls back to index 3.
    view->refresh();
    editor->fullFrameButton()->click();
    ASSERT_EQ(demo.log.boxWrites().size(), 1);
    EXPECT_EQ(demo.log.boxWrites()[0].index, 3);
    // 1021 is 1023 − 2: of the ten lowest bits only the one for the source is missing, so going
    // full frame keeps the input of the box.
    EXPECT_EQ(demo.log.boxWrites()[0].mask, 1021);
}

// A recalled layout whose boxes are then changed shows the edited readout; Revert sends the
// saved layout again and Save records the switcher's boxes into it, sources only if it had them.
TEST_F(PaneTest, TheEditedReadoutRevertsAndSavesTheRecalledLayout)
{
    SuperSourceStatusRow *status = view->statusRow();
    // Moves the second box the way a user would, through a complete slider drag. The switcher gets
    // one write, and the new position is reported before the lambda returns.
    const auto moveBoxTwoTo = [&](int x) {
        workspace().editBox(1);
        QSlider *posX = view->boxPane()->editor()->slider(0)->slider();
        posX->setSliderDown(true);
        posX->setValue(x);
        posX->setSliderDown(false);
        demo.settle();
    };
    // Exactly one of the two readouts is visible at a time. The buttons are checked only in the
    // edited state, where they belong.
    const auto expectReadout = [&](bool edited) {
        EXPECT_EQ(status->editedReadout()->isVisible(), edited);
        EXPECT_EQ(status->activeReadout()->isVisible(), !edited);
        if (edited) {
            EXPECT_TRUE(status->saveButton()->isEnabled());
            EXPECT_TRUE(status->revertButton()->isEnabled());
        }
    };
    for (const bool withInputs : {true, false}) {
        SCOPED_TRACE(withInputs ? "a layout with inputs" : "a layout without inputs");
        SuperSourceLayout layout;
        layout.name = withInputs ? QStringLiteral("Quad") : QStringLiteral("Quad, any inputs");
        // The layout is taken from the live boxes, so recalling it moves nothing and any later
        // difference comes from moveBoxTwoTo().
        layout.boxes = workspace().liveBoxes();
        if (!withInputs) {
            for (SuperSourceBox &box : layout.boxes)
                box.source.reset();
        }
        const SuperSourceLayout saved = demo.layouts->add({layout}).first();
        workspace().recall(saved);
        demo.run(1200);
        expectReadout(false);
        // The argument picks the name label: false is the one in the active readout, true the one
        // in the edited readout.
        EXPECT_EQ(status->presetName(false)->fullText(), saved.name);

        moveBoxTwoTo(1234);
        ASSERT_EQ(workspace().liveBoxes()[1].x, 1234);
        expectReadout(true);
        EXPECT_EQ(status->presetName(true)->fullText(), saved.name);

        status->revertButton()->click();
        ASSERT_FALSE(demo.log.recalls().isEmpty());
        // Revert sends the layout as stored, so it is compared with saved and not with the boxes
        // as they stood after the move.
        EXPECT_EQ(demo.log.recalls().last().boxes, saved.boxes) << "the saved layout goes out again";
        demo.run(1200);
        EXPECT_EQ(workspace().liveBoxes()[1].x, saved.boxes[1].x);
        expectReadout(false);

        moveBoxTwoTo(600);
        expectReadout(true);
        // The count is taken after the move has settled, so anything added to it would come from
        // Save.
        const qsizetype sent = demo.log.commands.size();
        status->saveButton()->click();
        demo.settle();
        EXPECT_EQ(demo.log.commands.size(), sent) << "Save writes the store and sends nothing";
        const std::optional<SuperSourceLayout> kept = demo.layouts->layout(saved.id);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name, saved.name);
        EXPECT_EQ(kept->boxes[1].x, 600);
        // The switcher reports source 2 for this box in both rounds. The layout with inputs
        // records it; the one without must stay empty, or saving would change its kind.
        EXPECT_EQ(kept->boxes[1].source, withInputs ? std::optional<qint64>(2) : std::nullopt);
        EXPECT_EQ(kept->boxes[0].source, withInputs ? std::optional<qint64>(1) : std::nullopt);
        // A second store reads the file anew, which shows that Save reached the disk and not just
        // the store in memory.
        const SuperSourceLayoutStore reread(demo.folder.filePath(QStringLiteral("layouts.json")));
        ASSERT_TRUE(reread.layout(saved.id));
        EXPECT_EQ(reread.layout(saved.id)->boxes, kept->boxes) << "the store file holds the saved boxes";
        // Stored and live boxes agree again, so the plain readout returns although nothing was
        // recalled, and the same layout stays the active one.
        expectReadout(false);
        EXPECT_EQ(workspace().activeID(), saved.id);
        // Back to the demo's own arrangement for the next layout.
        moveBoxTwoTo(760);
    }
}

// A long layout name gives way in the middle rather than widening the stage card.
TEST_F(PaneTest, ALongPresetNameIsShortenedInTheMiddle)
{
    SuperSourceLayout layout;
    // The name is 10 + 300 + 4 = 314 characters long, far wider than the 600 pixels allowed below,
    // so a label that asked for its full width would fail.
    layout.name = QStringLiteral("Interview ") + QString(300, QLatin1Char('x')) + QStringLiteral(" end");
    layout.boxes = workspace().liveBoxes();
    workspace().recall(demo.layouts->add({layout}).first());
    demo.run(1200);
    SuperSourceStatusRow *status = view->statusRow();
    ASSERT_TRUE(status->activeReadout()->isVisible());
    EXPECT_LT(status->minimumSizeHint().width(), 600);
    QApplication::processEvents();
    // text() is the shortened form on screen, while fullText() keeps the whole name. The character
    // 0x2026 is the ellipsis that replaces the middle.
    const QString shown = status->presetName(false)->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Interview")) && shown.endsWith(QStringLiteral("end")) &&
                shown.contains(QChar(0x2026)))
        << shown.toStdString();
}

// Escape leaves only the box pane; in the look pane it is not the workspace's key.
TEST_F(PaneTest, EscapeInTheBoxPaneReturnsToTheLayouts)
{
    view->activateWindow();
    // Keyboard focus needs an active window, so the keys are sent only once the window has become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // The focus is on a chip, outside the pane, so the key has to be handled by the workspace and
    // not by a control in the pane.
    view->chips()[0]->setFocus();
    workspace().setPane(SuperSourceWorkspace::Pane::look);
    QTest::keyClick(view->chips()[0], Qt::Key_Escape);
    EXPECT_EQ(workspace().pane(), SuperSourceWorkspace::Pane::look);
    workspace().editBox(1);
    ASSERT_EQ(workspace().pane(), SuperSourceWorkspace::Pane::box);
    QTest::keyClick(view->chips()[0], Qt::Key_Escape);
    EXPECT_EQ(workspace().pane(), SuperSourceWorkspace::Pane::layouts);
    // Leaving the pane does not forget the edited box.
    EXPECT_EQ(workspace().selectedBox(), 1);
}

TEST_F(PaneTest, StepperAndEndsOfTheRange)
{
    QList<double> changes;
    // The last number divides the value for display: 1000 / 1000 reads 1.00. The callback gets the
    // undivided value.
    VTValueSlider slider(QStringLiteral("Size"), 1000, {0, 1000}, 1, 2, 1000,
                         [&](double value) { changes << value; });
    EXPECT_EQ(slider.shownText(), QStringLiteral("1.00"));
    // Already at the top, so the step is held at 1000 but still reported. setValue() is held at 0
    // and reports nothing, and the step down from there reports 0: three calls, two changes.
    slider.increment();
    slider.setValue(-3200);
    slider.decrement();
    EXPECT_EQ(changes, (QList<double>{1000, 0}));
    // No default was given, so there is no reset button and callers must expect null here.
    EXPECT_EQ(slider.resetButton(), nullptr);
}

// Assistive technology hears the number shown beside the slider, not the device's units.
TEST(SuperSourceValueSliderTest, TheSpokenValueIsTheShownValue)
{
    // This test builds no DemoSuperSource, so it has to call the preparation itself before making
    // a widget.
    prepareSuperSourceTests();
    QList<double> changes;
    VTValueSlider slider(QStringLiteral("Pos X"), 1234, {-3200, 3200}, 1, 2, 100,
                         [&](double value) { changes << value; });
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(slider.slider());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Pos X"));
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("12.34"));
    QAccessibleValueInterface *value = element->valueInterface();
    ASSERT_TRUE(value);
    // The numeric side of the interface is divided by 100 as well: 1234 gives 12.34, and the ends
    // ±3200 give ±32. Value and range must use one scale, or a screen reader would report a wrong
    // share of the range.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 32);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), -32);
    // The way back multiplies: −5.5 × 100 = −550. It arrives as one change, with no drag to end
    // first.
    value->setCurrentValue(-5.5);
    EXPECT_EQ(changes, (QList<double>{-550})) << "an assistive change is one whole edit in device units";
}

TEST(SuperSourceUndoKeyTest, TwoWorkspacesShownAndHiddenLeaveTheCounterAtZero)
{
    DemoSuperSource demo;
    ConnectionStore devices;
    // Both views share one counter in devices, which is declared before them and so outlives them.
    auto first = std::make_unique<SuperSourceView>(*demo.controller, demo.layouts.get(), &devices);
    auto second = std::make_unique<SuperSourceView>(*demo.controller, demo.layouts.get(), &devices);
    first->show();
    EXPECT_EQ(devices.panelsOwningUndoKey(), 1);
    second->show();
    EXPECT_EQ(devices.panelsOwningUndoKey(), 2);
    first->hide();
    // Hiding a view that is already hidden must not count down again: 2 − 1 − 0 − 1 = 0.
    first->hide();
    second->hide();
    EXPECT_EQ(devices.panelsOwningUndoKey(), 0);
    devices.setPanelsOwningUndoKey(0);
    second->show();
    second->hide();
    // A view that gave up its share on hiding must not give it up again on destruction, or the
    // counter would end below 0.
    second.reset();
    first.reset();
    EXPECT_EQ(devices.panelsOwningUndoKey(), 0);
}

TEST(SuperSourceUndoKeyTest, CtrlZInTheWorkspaceReplaysTheHistory)
{
    DemoSuperSource demo;
    ConnectionStore devices;
    SuperSourceView view(*demo.controller, demo.layouts.get(), &devices);
    view.resize(1200, 900);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    demo.run(500);
    // The box stands at x −760 in the demo. Moving it to 0 makes the one step that undo has to
    // take back.
    SuperSourceBox box = view.workspace().liveBoxes()[0];
    box.x = 0;
    view.workspace().writeBox(box, 0, 12);
    // The history needs this time before the write becomes a step that can be undone; canUndo()
    // confirms it.
    demo.run(600);
    ASSERT_TRUE(view.workspace().canUndo());
    EXPECT_GT(devices.panelsOwningUndoKey(), 0) << "the application's Undo stands aside";
    demo.log.commands.clear();
    view.chips()[0]->setFocus();
    QTest::keyClick(view.chips()[0], Qt::Key_Z, Qt::ControlModifier);
    // Undo sends the earlier boxes as a whole recall, not as a box write, so the log is searched
    // for recalls.
    ASSERT_EQ(demo.log.recalls().size(), 1);
    EXPECT_EQ(demo.log.recalls()[0].boxes[0].x, -760);
}

TEST(SuperSourceUndoKeyTest, CtrlZReachesTheWorkspaceFromAnywhereInTheWindow)
{
    DemoSuperSource demo;
    ConnectionStore devices;
    // The window owns the layout, the button and the view as children. It is declared after demo
    // and devices, so the view is gone before either of them.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    column->addWidget(elsewhere);
    auto *view = new SuperSourceView(*demo.controller, demo.layouts.get(), &devices, &window);
    column->addWidget(view);
    window.resize(1200, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    demo.run(500);
    SuperSourceBox box = view->workspace().liveBoxes()[0];
    box.x = 0;
    view->workspace().writeBox(box, 0, 12);
    demo.run(600);
    ASSERT_TRUE(view->workspace().canUndo());
    ASSERT_GT(devices.panelsOwningUndoKey(), 0) << "the application's Undo stands aside";
    demo.log.commands.clear();
    // The button is a sibling of the view, so the key press does not pass through the view on its
    // way up to the parents.
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(demo.log.recalls().size(), 1) << "the keyboard is outside the workspace, in the same window";
    EXPECT_EQ(demo.log.recalls()[0].boxes[0].x, -760);
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(demo.log.recalls().size(), 2);
    // With Shift the key goes forward again: the first recall took x from 0 back to −760, and the
    // second brings it to 0.
    EXPECT_EQ(demo.log.recalls()[1].boxes[0].x, 0);
}

TEST_F(PaneTest, TheRenameAlertSavesTheTrimmedNameAndTheImportAlertClears)
{
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Old");
    const SuperSourceLayout stored = demo.layouts->add({layout}).first();
    workspace().beginRename(stored);
    auto *alert = view->findChild<QInputDialog *>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Rename layout"));
    EXPECT_EQ(alert->textValue(), QStringLiteral("Old"));
    // The spaces at both ends and the line break must go, while the space inside the name stays.
    alert->setTextValue(QStringLiteral("  Wide shot \n"));
    alert->accept();
    demo.settle(0);
    EXPECT_EQ(demo.layouts->layout(stored.id)->name, QStringLiteral("Wide shot"));
    // Closing the dialog must also clear the workspace's renaming state, not just store the name.
    EXPECT_EQ(workspace().renaming(), std::nullopt);

    workspace().setImportReport(QStringLiteral("Imported 2 layouts."));
    auto *report = view->findChild<QMessageBox *>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->text(), QStringLiteral("Imported 2 layouts."));
    // Dismissing the alert is what clears the report, so the workspace holds it for as long as the
    // alert is open.
    report->reject();
    demo.settle(0);
    EXPECT_EQ(workspace().importReport(), std::nullopt);
}

TEST_F(PaneTest, ThePanesShowWholeAndOnlyTheLibraryGridScrolls)
{
    QWidget *card = view->findChild<QWidget *>(QStringLiteral("superSourcePaneCard"));
    ASSERT_NE(card, nullptr);
    // Forms and the empty library show whole; the page scrolls when they cannot.
    EXPECT_EQ(card->findChild<QScrollArea *>(), nullptr);
    // The look pane, the tallest, once shown must not leave its height behind.
    workspace().setPane(SuperSourceWorkspace::Pane::look);
    demo.settle(0);
    // Measured while the look pane is showing, as the mark that the card must drop below once it
    // is left.
    const int look = card->minimumSizeHint().height();
    EXPECT_GE(look, view->lookPaneSlot()->minimumSizeHint().height());
    workspace().setPane(SuperSourceWorkspace::Pane::layouts);
    demo.settle(0);
    // The comparison is strict: a card that kept room for its tallest pane would still have the
    // same minimum height here.
    EXPECT_LT(card->minimumSizeHint().height(), look);
}
