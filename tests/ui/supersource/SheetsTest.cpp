// The layout editor, the look editor and the macro-recording sheet, as the operator drives them.
#include "SuperSourceFixture.h"

#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTSegment.h"
#include "ui/supersource/SuperSourceLayoutEditor.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceLookEditor.h"
#include "ui/supersource/SuperSourceMacroSheet.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/supersource/VTValueSlider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Size 400 differs from the default of 500, so a made box cannot be mistaken for a default one. An
// empty source means the layout leaves that box's input alone.
SuperSourceBox madeBox(bool enabled, std::optional<qint64> source)
{
    SuperSourceBox made;
    made.enabled = enabled;
    made.source = source;
    made.size = 400;
    return made;
}

// Stands in for the workspace behind the editor: it supplies the input and keeps what is saved.
// The save callback holds a pointer to the case, so the case must be alive and in place whenever
// the editor saves.
struct EditorCase {
    std::optional<SuperSourceLayout> saved;
    int saves = 0;

    // The caller owns the returned editor. Leaving out the live boxes stands for a switcher that
    // has not reported, and the editor then has no button for taking them.
    SuperSourceLayoutEditor *make(const SuperSourceLayout &layout,
                                  std::optional<QList<SuperSourceBox>> live = std::nullopt,
                                  QStringList groups = {})
    {
        SuperSourceLayoutEditor::Input input;
        input.layout = layout;
        input.sources = {Port{1, PortKind::source, QStringLiteral("Camera 1")},
                         Port{2, PortKind::source, QStringLiteral("Camera 2")}};
        input.groups = groups;
        input.liveBoxes = live;
        input.sourceName = [](std::optional<qint64> s) {
            return s ? QStringLiteral("In %1").arg(*s) : QStringLiteral("unchanged");
        };
        input.save = [this](const SuperSourceLayout &result) {
            saved = result;
            // Counting tells one save from several, and shows that cancelling made none.
            ++saves;
        };
        return new SuperSourceLayoutEditor(input);
    }
};

// Covers all four combinations of on or off with and without an input. The disabled box with input
// 5 is the important one, since the editor shows no row for it.
SuperSourceLayout fourBoxes()
{
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Wide");
    layout.boxes = {madeBox(true, 1), madeBox(true, std::nullopt), madeBox(false, 5),
                    madeBox(false, std::nullopt)};
    return layout;
}

// Keeps the order in which commands went out, so the index in the result is the number of the
// write. The log is not emptied, so later calls include the earlier writes.
QList<std::pair<QString, QString>> sent(const SentLog &log, const char *key)
{
    QList<std::pair<QString, QString>> found;
    for (const auto &command : log.commands) {
        if (command.first == QLatin1String(key))
            found << command;
    }
    return found;
}

} // namespace

TEST(SuperSourceLayoutEditorTest, SaveTrimsNamesAndSetsAndKeepsOrClearsInputs)
{
    // Only spaces and tabs are cut, and only at the ends. Line breaks stay, as the second check
    // shows.
    EXPECT_EQ(SuperSourceLayoutEditor::trimmed(QStringLiteral(" \tA b\t ")), QStringLiteral("A b"));
    EXPECT_EQ(SuperSourceLayoutEditor::trimmed(QStringLiteral("\nA\n")), QStringLiteral("\nA\n"));
    // The height is kept between 360 and 620, so 300 is raised and 900 is cut.
    EXPECT_EQ(SuperSourceLayoutEditor::sheetHeight(300), 360);
    EXPECT_EQ(SuperSourceLayoutEditor::sheetHeight(900), 620);

    EditorCase run;
    std::unique_ptr<SuperSourceLayoutEditor> editor(
        run.make(fourBoxes(), std::nullopt, {QStringLiteral("Show")}));
    EXPECT_TRUE(editor->keepsSources());
    EXPECT_FALSE(editor->takeButton()) << "nothing to take before the switcher reports";
    ASSERT_EQ(editor->sourceMenus().size(), 2) << "one row per enabled box";
    EXPECT_TRUE(editor->arrangementFooterLabel()->text().startsWith(QStringLiteral("2 boxes on. ")));
    // Blanks are typed over the selected name. The trimmed name is then empty, and Save is off
    // because a layout needs a name.
    QTest::keyClicks(editor->nameField(), QStringLiteral("  "));
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral(" \tInterview\t"));
    QTest::keyClicks(editor->setField(), QStringLiteral("\tPanel "));
    QComboBox *second = editor->sourceMenus()[1];
    second->setCurrentIndex(second->findText(QStringLiteral("Camera 2")));
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user. Emitting it by hand makes the editor take the choice.
    Q_EMIT second->activated(second->currentIndex());
    QComboBox *first = editor->sourceMenus()[0];
    first->setCurrentIndex(0);
    Q_EMIT first->activated(0); // Leave alone
    editor->saveButton()->click();
    ASSERT_EQ(run.saves, 1);
    EXPECT_EQ(run.saved->name, QStringLiteral("Interview"));
    EXPECT_EQ(run.saved->group, QStringLiteral("Panel"));
    EXPECT_EQ(run.saved->boxes[0].source, std::nullopt);
    EXPECT_EQ(run.saved->boxes[1].source, 2);
    EXPECT_EQ(run.saved->boxes[2].source, 5) << "a disabled box keeps what it had";

    // Inputs off clears every source, disabled boxes too.
    EditorCase off;
    // Replaces the first editor, which is destroyed here, with one that reports to its own case,
    // so the earlier save is not counted again.
    editor.reset(off.make(fourBoxes()));
    editor->keepSourcesSwitch()->click();
    EXPECT_TRUE(editor->sourceMenus().isEmpty());
    editor->saveButton()->click();
    for (const SuperSourceBox &b : off.saved->boxes)
        EXPECT_FALSE(b.source);

    // Only a disabled box with an input: the switch starts off.
    SuperSourceLayout quiet = fourBoxes();
    // With this input gone, only the disabled box still has one. The switch looks at enabled boxes
    // only and so starts off.
    quiet.boxes[0].source.reset();
    EditorCase cancelled;
    // The live list has a single box, which makes the effect of taking it easy to see: the draft
    // goes from four boxes to one, and the footer changes to the singular.
    editor.reset(cancelled.make(quiet, QList<SuperSourceBox>{madeBox(true, 7)}));
    EXPECT_FALSE(editor->keepsSources());
    editor->keepSourcesSwitch()->click();
    editor->takeButton()->click();
    EXPECT_EQ(editor->draft().boxes.size(), 1);
    EXPECT_TRUE(editor->arrangementFooterLabel()->text().startsWith(QStringLiteral("1 box on. ")));
    // The draft was changed above, so this shows that rejecting throws the changes away without
    // calling save.
    editor->reject();
    EXPECT_EQ(cancelled.saves, 0);
}

TEST(SuperSourceLayoutEditorTest, TheMenuOpensTheEditorAndSaveReplacesTheLayout)
{
    DemoSuperSource demo;
    SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
    view.show();
    demo.settle();
    const SuperSourceLayout wide = demo.layouts->add({fourBoxes()}).first();
    // The menu belongs to the caller, so the test holds it in a unique pointer. Its action is
    // found by its visible text and triggered without showing the menu.
    std::unique_ptr<QMenu> menu(view.layoutMenus()->menu(wide, false));
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Edit…"))
            action->trigger();
    }
    // The cast gives null both when no dialog is open and when it is of another kind, and the
    // assertion covers the two cases together.
    auto *editor = qobject_cast<SuperSourceLayoutEditor *>(view.editorSheet()->dialog());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->size(), QSize(460, 620));
    editor->takeButton()->click();
    editor->saveButton()->click();
    demo.settle();
    EXPECT_FALSE(view.editorSheet()->isPresented());
    EXPECT_FALSE(view.workspace().editing());
    // Looked up by the original id: saving has replaced the stored layout instead of adding a
    // second one.
    EXPECT_EQ(demo.layouts->layout(wide.id)->boxes, view.workspace().liveBoxes());
}

TEST(SuperSourceLookEditorTest, EachChangeSendsOneFieldAndTheNoticeGuardsOldSwitchers)
{
    DemoSuperSource demo;
    SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
    view.show();
    demo.settle();
    view.workspace().setPane(SuperSourceWorkspace::Pane::look);
    SuperSourceLookEditor *editor = view.lookPane()->editor();
    ASSERT_TRUE(editor->content()->isEnabled());
    // Asks whether the notice would show if the editor were shown, so the answer does not depend
    // on the windows around it.
    EXPECT_FALSE(editor->notice()->isVisibleTo(editor));
    const SuperSourceBorder before = view.workspace().liveBorder();

    // Four controls are changed without settling in between, so all four writes go out before the
    // switcher has answered any of them.
    editor->slider(QStringLiteral("Hue"))->slider()->setValue(1800);
    editor->slider(QStringLiteral("Luma"))->resetButton()->click();
    editor->layer()->segments().at(1)->click();
    editor->bevel()->segments().at(1)->click();
    const auto writes = sent(demo.log, "ssrc.setlook");
    ASSERT_EQ(writes.size(), 4);
    const SuperSourceLookWrite hue = SuperSourceLookWrite::fromJsonString(writes[0].second).value();
    // The mask names the one field to apply, while the border beside it is complete. For the hue,
    // bit 256 is set and the other values only repeat what is shown. The art has neither a mask
    // nor a value.
    EXPECT_EQ(hue.borderMask, 256);
    EXPECT_EQ(hue.artMask, 0);
    EXPECT_FALSE(hue.art);
    SuperSourceBorder expected = before;
    expected.hue = 1800;
    EXPECT_EQ(hue.border, expected) << "the other twelve fields go out as shown";
    const SuperSourceLookWrite luma = SuperSourceLookWrite::fromJsonString(writes[1].second).value();
    EXPECT_EQ(luma.borderMask, 1024);
    EXPECT_EQ(luma.border->luma, 1000);
    const SuperSourceLookWrite layer = SuperSourceLookWrite::fromJsonString(writes[2].second).value();
    EXPECT_EQ(layer.artMask, 4);
    EXPECT_EQ(layer.art->option, 1);
    EXPECT_EQ(SuperSourceLookWrite::fromJsonString(writes[3].second)->borderMask, 2);
    // The click alone does not enable the group. The editor shows what the switcher reports, so
    // the bevel controls wait until the new bevel has come back.
    EXPECT_FALSE(editor->bevelGroup()->isEnabled()) << "bevel none until the echo";
    demo.settle();
    EXPECT_TRUE(editor->keySection()->isVisibleTo(editor)) << "the echo shows the key section";
    ASSERT_TRUE(editor->bevelGroup()->isEnabled());
    // Possible only after the echo, because the light controls are in the group that was disabled
    // until then.
    editor->slider(QStringLiteral("Light altitude"))->resetButton()->click();
    const auto more = sent(demo.log, "ssrc.setlook");
    // The four earlier writes are still in the log, so the new one is the fifth, at index 4.
    ASSERT_EQ(more.size(), 5);
    const SuperSourceLookWrite altitude = SuperSourceLookWrite::fromJsonString(more[4].second).value();
    EXPECT_EQ(altitude.borderMask, 4096);
    EXPECT_EQ(altitude.border->lightAltitude, 100);

    // An old switcher: the notice, a disabled editor, nothing sent.
    SuperSourceLookEditor::Input old = editor->input();
    old.supported = false;
    editor->setInput(old);
    EXPECT_TRUE(editor->notice()->isVisibleTo(editor));
    EXPECT_EQ(editor->notice()->titleLabel()->text(),
              QStringLiteral("This switcher is too old for art and border"));
    EXPECT_FALSE(editor->content()->isEnabled());

    demo.controller->disconnect();
    demo.settle();
    // Calls the workspace directly, since the disabled editor could not send anything. The
    // connection check must therefore be in the workspace's own path and not only in the controls.
    // The count stays at 5.
    view.workspace().writeBorder(before, 1);
    EXPECT_EQ(sent(demo.log, "ssrc.setlook").size(), 5) << "nothing goes out while disconnected";
}

TEST(SuperSourceMacroSheetTest, ReturnRecordsOnlyOffProgramAndTheBakeCarriesTheSheet)
{
    DemoSuperSource demo;
    SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
    view.show();
    demo.settle();
    SuperSourceLayout six = SuperSourceTemplate::all().at(3);
    // Adds two boxes beyond the four the switcher has, so the bake must cut the list instead of
    // sending boxes that do not exist.
    six.boxes << madeBox(true, 3) << madeBox(true, 4);
    const SuperSourceLayout stored = demo.layouts->add({six}).first();
    view.workspace().setBaking(stored);
    auto *sheet = qobject_cast<SuperSourceMacroSheet *>(view.bakeSheet()->dialog());
    ASSERT_TRUE(sheet);
    // The tally may be unknown, and comparing with false is true only for a known off state.
    // Record is the default button in that case alone, so an unknown tally is handled like being
    // on air.
    const bool offProgram = view.workspace().onProgram() == false;
    EXPECT_EQ(sheet->recordButton()->isDefault(), offProgram);
    // 100 is the last slot, and stepping up from it neither goes past it nor wraps round to the
    // first.
    sheet->slot()->setValue(100);
    sheet->slot()->stepBy(1);
    EXPECT_EQ(sheet->slot()->value(), 100);
    sheet->frames()->setValue(2);
    EXPECT_EQ(sheet->framesLabel()->text(), QStringLiteral("2 frames between steps"));
    EXPECT_EQ(sheet->slotLabel()->text(), QStringLiteral("Macro slot 100"));
    // Return reaches the dialog through the field and presses its default button. Without a
    // default button nothing is recorded, and the branch below then shows that a click on Record
    // still works.
    QTest::keyClick(sheet->frames(), Qt::Key_Return);
    if (!offProgram) {
        EXPECT_TRUE(sent(demo.log, "ssrc.bakemacro").isEmpty()) << "Return does not record on air";
        sheet->recordButton()->click();
    }
    demo.settle();
    const auto bakes = sent(demo.log, "ssrc.bakemacro");
    ASSERT_EQ(bakes.size(), 1);
    const SuperSourceMacroBake bake = SuperSourceMacroBake::fromJsonString(bakes[0].second).value();
    // Slots are counted from 1 on the sheet and from 0 in the command, so slot 100 is sent as
    // index 99.
    EXPECT_EQ(bake.index, 99);
    EXPECT_EQ(bake.framesPerStep, 2);
    EXPECT_EQ(bake.boxes.size(), 4) << "only the switcher's boxes";
    EXPECT_EQ(bake.notes, QStringLiteral("Recorded by Vantrel"));
    EXPECT_FALSE(bake.art);
    EXPECT_FALSE(view.workspace().baking());
    EXPECT_FALSE(view.bakeSheet()->isPresented());
    EXPECT_EQ(view.workspace().bakeSlot(), 100) << "the choice stays for the next recording";

    // On program: the fault notice, and Return leaves the choice to the mouse.
    demo.driver->publish({{QStringLiteral("ssrc.0.onprogram"), QStringLiteral("1")}});
    demo.settle();
    view.workspace().setBaking(stored);
    // The first sheet was closed by its recording, so the old pointer must not be used again and
    // the new dialog is fetched.
    sheet = qobject_cast<SuperSourceMacroSheet *>(view.bakeSheet()->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->notice()->titleLabel()->text(), QStringLiteral("This SuperSource is ON PROGRAM"));
    EXPECT_FALSE(sheet->recordButton()->isDefault());
    EXPECT_EQ(sheet->slot()->value(), 100);
    QTest::keyClick(sheet->frames(), Qt::Key_Return);
    // The one bake is from the first part of the test; Return has added none.
    EXPECT_EQ(sent(demo.log, "ssrc.bakemacro").size(), 1);
}

TEST(SuperSourceMacroSheetTest, TheNoticeAndReturnFollowTheTallyWhileTheSheetIsOpen)
{
    DemoSuperSource demo;
    SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
    view.show();
    // Settling after each report lets the open sheet react before the next check.
    const auto tally = [&](const char *onProgram) {
        demo.driver->publish({{QStringLiteral("ssrc.0.onprogram"), QLatin1String(onProgram)}});
        demo.settle();
    };
    // An explicit off is published before the sheet opens, because Return records only when the
    // tally is known to be off.
    tally("0");
    const SuperSourceLayout stored = demo.layouts->add({SuperSourceTemplate::all().at(3)}).first();
    view.workspace().setBaking(stored);
    auto *sheet = qobject_cast<SuperSourceMacroSheet *>(view.bakeSheet()->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->recordButton()->isDefault());

    // The sheet stays open and the same pointer is used from here on, so the change has to happen
    // inside the existing dialog.
    tally("1");
    EXPECT_EQ(sheet->notice()->titleLabel()->text(), QStringLiteral("This SuperSource is ON PROGRAM"));
    // The notice is exchanged, not added to: after the change there must still be exactly one.
    EXPECT_EQ(sheet->findChildren<VTNotice *>().size(), 1);
    EXPECT_FALSE(sheet->recordButton()->isDefault());
    QTest::keyClick(sheet->frames(), Qt::Key_Return);
    EXPECT_TRUE(sent(demo.log, "ssrc.bakemacro").isEmpty()) << "Return does not record once on air";
    // Return must not close the sheet either, so the operator can still choose to record by mouse.
    EXPECT_TRUE(view.bakeSheet()->isPresented());

    // Going off program again brings back both the milder notice and the default button, so the
    // block lasts only as long as the tally is on.
    tally("0");
    EXPECT_EQ(sheet->notice()->titleLabel()->text(),
              QStringLiteral("The boxes will move while this records"));
    EXPECT_TRUE(sheet->notice()->detailLabel()->text().endsWith(
        QStringLiteral("The switcher says this SuperSource is not on program.")));
    EXPECT_TRUE(sheet->recordButton()->isDefault());
}
