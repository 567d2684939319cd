/*
 * Drives the multiviewer sheet over a demo switcher and checks both directions: clicks and drops
 * must appear as command strings in the demo's log, and tiles must follow what the demo reports
 * back. Each sheet is built on a controller and a preset store kept in a temporary folder. Sending
 * is checked straight after an action, while checks that depend on a report first let the demo
 * settle. Multiviewers and windows count from 0 in commands and getters but from 1 in the texts
 * the operator reads, so window 2 is "window 3" on screen.
 */
#include "SwitcherFixture.h"

#include "groups/MultiViewPresetStore.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/switcher/ATEMArrangementsCard.h"
#include "ui/switcher/ATEMMultiViewSheet.h"
#include "ui/switcher/MultiViewChip.h"
#include "ui/switcher/MultiViewTile.h"
#include "ui/switcher/SwitcherButton.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Member order matters: store takes its paths from folder, and controller refers into demo, so
// folder and demo must be declared before them. Destruction runs backwards, which lets the store
// go before its folder is removed.
struct SheetTest : ::testing::Test {
    QTemporaryDir folder;
    MultiViewPresetStore store{folder.filePath(QStringLiteral("multiviewpresets.json")),
                               folder.filePath(QStringLiteral("old.json"))};
    DemoSwitcher demo;
    RouterController &controller = *demo.controller;

    // Looks a tile up by window number instead of list position. It returns null when the sheet
    // has no such window, and the tests dereference the result directly, so ask only for windows
    // the demo reports.
    MultiViewTile *tile(ATEMMultiViewSheet &sheet, int window)
    {
        for (MultiViewTile *found : sheet.tiles()) {
            if (found->window() == window)
                return found;
        }
        return nullptr;
    }
    // The same lookup by source number, null when no chip carries that source.
    MultiViewChip *chip(ATEMMultiViewSheet &sheet, int source)
    {
        for (MultiViewChip *found : sheet.chips()) {
            if (found->source() == source)
                return found;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(SheetTest, PaintingSwappingDroppingAndTheLayout)
{
    ATEMMultiViewSheet sheet(controller, store);
    sheet.show();
    demo.settle(0);
    EXPECT_FALSE(sheet.showsEmptyState());
    ASSERT_EQ(sheet.pickerButtons().size(), 4);
    EXPECT_EQ(sheet.pickerButtons()[3]->text(), QStringLiteral("MV 4"));
    ASSERT_EQ(sheet.tiles().size(), 10);
    EXPECT_TRUE(sheet.tiles()[0]->isLarge());
    EXPECT_FALSE(sheet.tiles()[2]->isLarge());
    ASSERT_TRUE(sheet.swapButton());
    EXPECT_EQ(tile(sheet, 0)->sourceName(), QStringLiteral("ME 1 PGM"));

    chip(sheet, 5)->click();
    // Also fixes the starting point for the comparison of the whole log further down: the refused
    // click must not have left an entry.
    EXPECT_TRUE(demo.log.commands.isEmpty()) << "no window selected, nothing is painted";
    EXPECT_EQ(chip(sheet, 5)->toolTip(), QStringLiteral("Select a window first, or drag this onto one"));
    QTest::mouseClick(tile(sheet, 2), Qt::LeftButton);
    EXPECT_EQ(sheet.paintingLabel()->text(), QStringLiteral("painting window 3"));
    EXPECT_EQ(chip(sheet, 5)->toolTip(), QStringLiteral("Show LAPTOP in window 3"));
    // Each chip click paints the selected window and moves the selection on by one: source 5 goes
    // to window 2, 6 to window 3 and 7 to window 4, which leaves window 5 selected. The selection
    // moves before any report has arrived.
    for (const int source : {5, 6, 7})
        chip(sheet, source)->click();
    EXPECT_EQ(sheet.selectedWindow(), 5);
    demo.settle();
    EXPECT_EQ(tile(sheet, 3)->sourceName(), QStringLiteral("VTR")) << "the tile shows the switcher's report";
    saveScreenshot(sheet, QStringLiteral("multiviewer-painting"));

    EXPECT_EQ(tile(sheet, 3)->accessibleName(), QStringLiteral("Window 4, VTR"));
    // A source the switcher lists no input for.
    MultiViewTile unlisted(8, false);
    // With no name given, the tile falls back to the source number. Window 8 reads as "Window 9"
    // here as well.
    unlisted.show(4242, std::nullopt, false, Qt::blue, false);
    EXPECT_EQ(unlisted.sourceName(), QStringLiteral("Source 4242"));
    EXPECT_EQ(unlisted.accessibleName(), QStringLiteral("Window 9, source 4242"));

    // The swap sends two commands: window 0 gets 10011 and window 1 gets 10010, the source window
    // 0 was showing.
    sheet.swapButton()->click();
    EXPECT_TRUE(sheet.drop(9, QStringLiteral("5")));
    // A drop carries a source number as text. "5a" and the empty string are not whole numbers, and
    // 42 is a number but is refused too; none of the three may add a command to the log.
    EXPECT_FALSE(sheet.drop(9, QStringLiteral("5a")));
    EXPECT_FALSE(sheet.drop(9, QString()));
    EXPECT_FALSE(sheet.drop(9, QStringLiteral("42")));
    sheet.layoutDisclosure()->click();
    EXPECT_EQ(sheet.layoutStatus()->text(), QStringLiteral("reporting 0"));
    sheet.layoutButtons()[4]->click();
    // Comparing the complete list proves the order as well as the absence of extra commands. The
    // first number is the multiviewer, then come window and source, or the layout.
    EXPECT_EQ(demo.log.commands,
              (QStringList{"mv:0:window:2:5", "mv:0:window:3:6", "mv:0:window:4:7", "mv:0:window:0:10011",
                           "mv:0:window:1:10010", "mv:0:window:9:5", "mv:0:layout:4"}));
    EXPECT_EQ(sheet.selectedWindow(), 5) << "drops, swaps and layouts leave the selection";

    QTest::mouseClick(sheet.pickerButtons()[1], Qt::LeftButton);
    EXPECT_EQ(sheet.multiViewer(), 1);
    EXPECT_TRUE(sheet.pickerButtons()[1]->isChecked());
    EXPECT_FALSE(sheet.pickerButtons()[0]->isChecked());
    EXPECT_EQ(sheet.selectedWindow(), std::nullopt) << "another multiviewer clears the selection";
}

TEST_F(SheetTest, SaveOnOneMultiviewerAndRecallItFromAnother)
{
    ATEMMultiViewSheet sheet(controller, store);
    sheet.show();
    demo.settle(0);
    EXPECT_TRUE(sheet.arrangements()->chips().isEmpty());
    // Saving happens on multiviewer 1 and recalling later from 0, so the test can tell the saved
    // multiviewer from the one shown.
    sheet.setMultiViewer(1);
    sheet.arrangements()->saveButton()->click();
    auto *prompt = sheet.openDialog();
    ASSERT_TRUE(prompt);
    // The blanks and the tab around the name must be trimmed before it is stored.
    prompt->findChild<QLineEdit *>()->setText(QStringLiteral("  Show A\t"));
    prompt->accept();
    demo.settle(0);
    const QList<MultiViewPreset> saved = store.presets(controller.connection().id);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, QStringLiteral("Show A"));
    EXPECT_EQ(saved[0].multiViewer, 1);
    EXPECT_EQ(saved[0].layout, 0);
    EXPECT_EQ(saved[0].windows.size(), 10);
    EXPECT_EQ(sheet.savePromptMessage(),
              QStringLiteral("Saves what the switcher is reporting now — 10 windows and the layout."));
    EXPECT_EQ(ATEMMultiViewSheet::recallMessage(saved[0]),
              QStringLiteral("Sets 10 windows and the layout on multiviewer 2."));
    sheet.saveCurrent(QStringLiteral(" \t "));
    EXPECT_EQ(store.presets(controller.connection().id).size(), 1) << "a blank name saves nothing";

    sheet.setMultiViewer(0);
    ASSERT_EQ(sheet.arrangements()->chips().size(), 1);
    saveScreenshot(*sheet.arrangements(), QStringLiteral("arrangement-strip"));
    static_cast<QAbstractButton *>(sheet.arrangements()->chips()[0])->click();
    // The question is open while the click has already returned, so the test can fetch it and
    // press its buttons itself.
    auto *confirm = qobject_cast<QMessageBox *>(sheet.openDialog());
    ASSERT_TRUE(confirm);
    // With Cancel as the default, pressing Return on the question recalls nothing.
    EXPECT_EQ(confirm->defaultButton()->text(), QStringLiteral("Cancel"));
    confirm->defaultButton()->click();
    demo.settle(0);
    EXPECT_TRUE(demo.log.commands.isEmpty()) << "Cancel sends nothing";

    static_cast<QAbstractButton *>(sheet.arrangements()->chips()[0])->click();
    confirm = qobject_cast<QMessageBox *>(sheet.openDialog());
    ASSERT_TRUE(confirm);
    // The button is found by its text, so the test does not depend on the order in which a
    // platform lays out dialog buttons.
    for (QAbstractButton *button : confirm->buttons()) {
        if (button->text() == QStringLiteral("Recall Show A"))
            button->click();
    }
    // The layout goes first and the windows follow in the order of the saved container. The
    // commands name multiviewer 1, where the arrangement was saved, although the sheet shows 0 and
    // stays there.
    QStringList expected{QStringLiteral("mv:1:layout:0")};
    for (auto it = saved[0].windows.cbegin(); it != saved[0].windows.cend(); ++it)
        expected << QStringLiteral("mv:1:window:%1:%2").arg(it.key()).arg(it.value());
    EXPECT_EQ(demo.log.commands, expected);
    EXPECT_EQ(sheet.multiViewer(), 0);

    // The chip's own menu deletes at once, without a question.
    QWidget *saved0 = sheet.arrangements()->chips()[0];
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, saved0->rect().center(),
                                saved0->mapToGlobal(saved0->rect().center()));
    // sendEvent delivers the event before it returns, so the menu can be looked for among the
    // chip's children right away.
    QApplication::sendEvent(saved0, &menuEvent);
    auto *menu = saved0->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Delete Show A"));
    menu->actions()[0]->trigger();
    demo.settle(0);
    EXPECT_TRUE(store.presets(controller.connection().id).isEmpty());
    EXPECT_TRUE(sheet.arrangements()->chips().isEmpty());

    // With no window reported for the multiviewer shown there is nothing to save.
    EXPECT_TRUE(sheet.arrangements()->saveButton()->isEnabled());
    // The demo offers four multiviewers, so 7 has no windows to save.
    sheet.setMultiViewer(7);
    EXPECT_FALSE(sheet.arrangements()->saveButton()->isEnabled());
}

TEST(MultiViewSheetEmptyTest, NoMultiviewerReportedShowsTheEmptyState)
{
    QTemporaryDir folder;
    MultiViewPresetStore store(folder.filePath(QStringLiteral("a.json")),
                               folder.filePath(QStringLiteral("b.json")));
    // With false the demo gives the sheet no multiviewer to show.
    DemoSwitcher never(false);
    ATEMMultiViewSheet sheet(*never.controller, store);
    EXPECT_TRUE(sheet.showsEmptyState());
    EXPECT_LE(sheet.maximumHeight(), 920);
    EXPECT_EQ(sheet.width(), 700);
}

// The sheet never grows past its window, also after the window is resized while it is open.
TEST(MultiViewSheetEmptyTest, TheSheetFollowsTheWindowHeight)
{
    QTemporaryDir folder;
    MultiViewPresetStore store(folder.filePath(QStringLiteral("a.json")),
                               folder.filePath(QStringLiteral("b.json")));
    DemoSwitcher never(false);
    QWidget window;
    // The height is published before the sheet is built under the window, so the first check
    // covers the initial value and the later ones cover changes.
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 1000.0);
    ATEMMultiViewSheet sheet(*never.controller, store, &window);
    EXPECT_EQ(sheet.maximumHeight(), 920);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 600.0);
    // The limit is the window height less 80: 1000 gives 920 and 600 gives 520.
    EXPECT_EQ(sheet.maximumHeight(), 520);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 300.0);
    // 300 less 80 would be 220, but the limit does not drop below 360.
    EXPECT_EQ(sheet.maximumHeight(), 360);
}
