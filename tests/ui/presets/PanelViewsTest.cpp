// The virtual panel menu, manager and editor on a simulated router with a real panel store.
#include "PresetFixture.h"

#include "ui/design/SheetPresenter.h"
#include "ui/design/ViewServices.h"
#include "ui/presets/PanelEditing.h"
#include "ui/presets/PanelEditor.h"
#include "ui/presets/PanelManagerSheet.h"
#include "ui/presets/PanelMenuContent.h"
#include "ui/presets/PortRowsModel.h"
#include "ui/presets/PresetViews.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Lists panel names in the controller's own order, so one comparison shows the result of a move, a
// copy or a deletion.
QStringList names(RouterController &controller)
{
    QStringList list;
    for (const SubPanel &panel : controller.panels())
        list << panel.name;
    return list;
}

// Flattens a menu into one string per action, separators included. One comparison then pins
// labels, order and check mark together, and a string's position is also the action's index in
// menu.actions().
QStringList checkedTexts(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions())
        texts << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
    return texts;
}

} // namespace

TEST(PanelViews, PureRules)
{
    // A short, a middle and a tall case: 200 more going in gives 110 more coming out, then 400
    // more gives 170, so the result is not a fixed offset from the argument.
    EXPECT_EQ(PanelEditing::sheetHeight(400), 360);
    EXPECT_EQ(PanelEditing::sheetHeight(600), 470);
    EXPECT_EQ(PanelEditing::sheetHeight(1000), 640);
    // The target is an insertion position counted while the row is still in the list. Row 1 going
    // up lands before row 0; row 0 going down must pass row 1, so it lands before position 2, not
    // 1.
    EXPECT_EQ(PanelManagerSheet::moveTarget(1, true), 0);
    EXPECT_EQ(PanelManagerSheet::moveTarget(0, false), 2);
    // Sorted, and the repeated 5 is kept once.
    EXPECT_EQ(PanelEditing::normalised({5, 2, 5}), (QList<int>{2, 5}));
    // Indices count from 0 while the port numbers people read count from 1, which is what the
    // search for "7" depends on.
    const QList<Port> ports{{0, PortKind::source, QStringLiteral("Cam 1"), std::nullopt},
                            {1, PortKind::source, QStringLiteral("CAMERA 2"), std::nullopt},
                            {6, PortKind::source, QStringLiteral("Deck"), std::nullopt},
                            {12, PortKind::source, QStringLiteral("Mic 17"), std::nullopt},
                            {69, PortKind::source, QStringLiteral("Graphics"), std::nullopt}};
    // The text search ignores case, so "cam" finds both "Cam 1" and "CAMERA 2".
    EXPECT_EQ(PanelEditing::available(ports, {}, QStringLiteral("cam")), (QList<int>{0, 1}));
    // A number matches the whole port number or part of a label. Index 6 is port 7 and "Mic 17"
    // has a 7 in its label, but index 69 is port 70 and stays out, so "7" is no prefix match on
    // numbers.
    EXPECT_EQ(PanelEditing::available(ports, {}, QStringLiteral("7")), (QList<int>{6, 12}));
    // The second argument holds the ports already in the panel; they are not offered again.
    EXPECT_EQ(PanelEditing::available(ports, {0}, QStringLiteral("cam")), (QList<int>{1}));
    EXPECT_EQ(
        PanelManagerSheet::deleteMessage(1),
        QStringLiteral("Routing is not affected. Also deletes 1 preset saved for this panel — they cannot be "
                       "recovered."));
    EXPECT_EQ(PanelManagerSheet::deleteMessage(0),
              QStringLiteral("Routing is not affected — only this saved panel layout is removed."));
}

TEST(PanelViews, MenuFollowsPanelsAndPicksOne)
{
    PresetRouter router;
    // Both callbacks raise the same counter, so the final 1 shows that choosing Full Router called
    // neither of them and the edit entry called exactly one, once.
    int asked = 0;
    QMenu menu;
    PanelMenuContent::fill(
        menu, *router, [&] { ++asked; }, [&] { ++asked; });
    // With no saved panels the edit entry is absent and the full router carries the check mark.
    EXPECT_EQ(checkedTexts(menu),
              (QStringList{QStringLiteral("Full Router ✓"), QStringLiteral("-"),
                           QStringLiteral("New Virtual Panel…")}));
    router.addPanel(QStringLiteral("Stage"), {0});
    const SubPanel booth = router.addPanel(QStringLiteral("Booth & Co"), {1});
    router->setActivePanelID(booth.id);
    // Emptied first, so the next comparison sees only what the second fill puts in.
    menu.clear();
    PanelMenuContent::fill(
        menu, *router, [&] { ++asked; }, [&] { ++asked; });
    // QMenu reads a single ampersand as a shortcut marker, so the one in "Booth & Co" has to be
    // doubled in the action's text to show as typed.
    EXPECT_EQ(checkedTexts(menu),
              (QStringList{QStringLiteral("Full Router"), QStringLiteral("Stage"),
                           QStringLiteral("Booth && Co ✓"), QStringLiteral("-"),
                           QStringLiteral("New Virtual Panel…"), QStringLiteral("Edit Virtual Panels…")}));
    menu.actions()[0]->trigger();
    EXPECT_EQ(router->activePanelID(), std::nullopt);
    // Index 5 counts the separator at 3: three panel choices, the separator, New, then Edit.
    menu.actions()[5]->trigger();
    EXPECT_EQ(asked, 1);
}

TEST(PanelViews, EditorKeepsListsSortedAndSavesANewPanelAsActive)
{
    PresetRouter router;
    // Declared after the router and so destroyed before it; the editor opened on this window works
    // on the controller until then.
    QWidget window;
    window.show();
    SubPanel draft = router->newPanelDraft();
    // Out of order and with a repeat on purpose: the editor has to tidy a draft on opening, not
    // only on later edits.
    draft.sourceIndices = {5, 2, 5};
    auto *editor = new PanelEditor(*router, draft, true, &window);
    editor->open();
    EXPECT_EQ(editor->panel().sourceIndices, (QList<int>{2, 5}));
    // The title counts sources by destinations. Two sources are left after the repeat is dropped,
    // and with no destination yet there is nothing to save.
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save (2×0)"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());

    const QString label = router->state().destinations[3].label;
    QTest::keyClicks(editor->filterField(), label);
    EXPECT_TRUE(editor->availableRows(PortKind::destination).rows().contains(3));
    // All adds what the filter currently shows, destination 3 among it. Port 1 is added afterwards
    // and must still come first, since the list is kept sorted and not in order of adding.
    QTest::mouseClick(editor->allButton(PortKind::destination), Qt::LeftButton);
    editor->filterField()->clear();
    editor->add(PortKind::destination, 1);
    EXPECT_EQ(editor->panel().destinationIndices.first(), 1);
    EXPECT_TRUE(editor->panel().destinationIndices.contains(3));
    // Worked out from the panel's own list, so the check holds however many destinations the typed
    // label matched.
    EXPECT_EQ(editor->availableHeader(PortKind::destination)->text(),
              QStringLiteral("Available (%1 of 8)").arg(8 - editor->panel().destinationIndices.size()));

    // None removes only what the filter shows; a missing port stays until clicked.
    editor->add(PortKind::source, 40);
    EXPECT_TRUE(editor->warningLine()->isVisibleTo(editor));
    EXPECT_EQ(editor->warningLine()->text(),
              QStringLiteral("1 saved port not on this router — kept for when it returns."));
    // The sources are now 2, 5 and 40. The filter shows only 2, so None leaves 5 and 40, and 40
    // becomes row 1 below. It reads as port 41 because shown numbers start at 1.
    QTest::keyClicks(editor->filterField(), router->state().sources[2].label);
    QTest::mouseClick(editor->noneButton(PortKind::source), Qt::LeftButton);
    EXPECT_FALSE(editor->panel().sourceIndices.contains(2));
    EXPECT_TRUE(editor->panel().sourceIndices.contains(40));
    EXPECT_EQ(
        editor->inPanel(PortKind::source).data(editor->inPanel(PortKind::source).index(1), Qt::DisplayRole),
        QStringLiteral("Port 41 — not on this router"));

    // A name of spaces alone counts as empty, even though the panel now has ports on both sides.
    editor->nameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Spaces at the ends are trimmed when saving, while the double space inside the name is kept.
    editor->nameField()->setText(QStringLiteral("  Stage  Left "));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    QTest::keyClick(editor->nameField(), Qt::Key_Return);
    router.settle(0);
    // Stops the test here if nothing was saved, since the next line indexes the list.
    ASSERT_EQ(router->panels().size(), 1);
    EXPECT_EQ(router->panels()[0].name, QStringLiteral("Stage  Left"));
    // Saving keeps the id the draft was given, so the draft can still identify the stored panel.
    EXPECT_EQ(router->activePanelID(), draft.id);
}

TEST(PanelViews, ManagerDuplicatesMovesAndDeletes)
{
    PresetViews::install();
    PresetRouter router;
    QWidget window;
    window.show();
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        router.addPanel(name, {0, 1});
    auto *sheet = new PanelManagerSheet(*router, &window);
    sheet->open();
    QApplication::processEvents();
    ASSERT_EQ(sheet->list()->count(), 3);

    QMenu menu;
    sheet->fillRowMenu(menu, router->panels()[0]);
    // The first row has no Move Up entry.
    EXPECT_EQ(checkedTexts(menu),
              (QStringList{QStringLiteral("Edit…"), QStringLiteral("Duplicate"), QStringLiteral("Move Down"),
                           QStringLiteral("-"), QStringLiteral("Delete…")}));
    // The order runs A B C, then B A C, then A B C again, and the drop of row 2 at position 0
    // makes it C A B. The rest of the test counts on A being at index 1.
    sheet->move(router->panels()[1], true);
    EXPECT_EQ(names(*router), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    sheet->move(router->panels()[0], false);
    EXPECT_EQ(names(*router), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    sheet->dropped({2}, 0);
    EXPECT_EQ(names(*router), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));

    // Duplicate with its presets.
    router->setActivePanelID(router->panels()[1].id);
    router->saveSalvo(QStringLiteral("One"), router->panels()[1].id);
    router.settle(0);
    menu.clear();
    sheet->fillRowMenu(menu, router->panels()[1]);
    menu.actions()[1]->trigger();
    router.settle(0);
    // The copy goes to the end of the list, not next to its original, and brings its own copy of
    // the one preset.
    ASSERT_EQ(sheet->list()->count(), 4);
    EXPECT_EQ(router->panels()[3].name, QStringLiteral("A Copy"));
    EXPECT_EQ(router->salvoCount(router->panels()[3]), 1);

    // Clicking a row opens the editor on it.
    QTest::mouseClick(sheet->list()->viewport(), Qt::LeftButton, {},
                      sheet->list()->visualItemRect(sheet->list()->item(0)).center());
    ASSERT_NE(sheet->editor().dialog(), nullptr);
    EXPECT_EQ(static_cast<PanelEditor *>(sheet->editor().dialog())->panel().name, QStringLiteral("C"));
    sheet->editor().clear();

    // Deleting the active panel: Return cancels, the click deletes and returns to the full router.
    sheet->deleteRequested({3, 1});
    auto *box = static_cast<QMessageBox *>(sheet->prompts().dialog());
    EXPECT_EQ(box->text(), QStringLiteral("Delete “A”?"));
    EXPECT_EQ(box->informativeText(), PanelManagerSheet::deleteMessage(1));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(router->panels().size(), 4);
    // Asked again because Return closed the first prompt without deleting.
    sheet->deleteRequested({1});
    QTest::mouseClick(sheet->prompts().dialog()->findChild<QPushButton *>(QStringLiteral("actionButton")),
                      Qt::LeftButton);
    router.settle(0);
    EXPECT_EQ(names(*router),
              (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A Copy")}));
    EXPECT_EQ(router->activePanelID(), std::nullopt);
}
