// The scope bar and its rail driven as an operator would, on a simulated router.
#include "PresetFixture.h"

#include "ui/design/SheetPresenter.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/presets/PresetChip.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/ScopeBar.h"
#include "ui/presets/ScopeTab.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

// window is declared before bar because bar takes its address as parent. Members are destroyed in
// reverse order, so bar leaves the window before the window goes. With the order swapped, the
// window would delete a child that was never allocated on the heap.
struct Bar {
    explicit Bar(PresetRouter &router, ScopeBarActions actions = {})
        : bar(*router, std::move(actions), &window)
    {
        // The window is shown and its events are run before a test looks at it, since visibility,
        // focus and widths are checked against a laid-out bar.
        window.resize(900, 60);
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
    ScopeBar bar;
};

// Saves through the same prompt an operator sees: open it, optionally overwrite the suggested
// name, press Return. A null name, the default, keeps the suggestion. A name made of spaces is not
// null, so it is typed into the field as it stands.
void saveFromRail(PresetRouter &router, ScopeBar &bar, const QString &name = {})
{
    bar.beginNewPreset();
    auto *field = bar.prompts().dialog()->findChild<QLineEdit *>(QStringLiteral("nameField"));
    if (!name.isNull())
        field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
    router.settle(0);
}

// Writes a separator as "-", so one list comparison checks the entries, their order and their
// grouping together.
QStringList menuTexts(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

TEST(ScopeBar, SaveRouteElsewhereAndFireFromTheRail)
{
    PresetRouter router;
    Bar view(router);
    ScopeBar &bar = view.bar;
    EXPECT_TRUE(bar.hint()->isVisibleTo(&bar));
    EXPECT_EQ(bar.hint()->fullText(), QStringLiteral("No presets yet"));

    saveFromRail(router, bar);
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run on an
    // empty one.
    ASSERT_EQ(router->salvos().size(), 1);
    EXPECT_EQ(router->salvos()[0].name, QStringLiteral("Preset 1"));
    ASSERT_EQ(bar.chips().size(), 1);
    EXPECT_FALSE(bar.hint()->isVisibleTo(&bar));
    PresetChip *chip = bar.chips()[0];
    // The preset was captured from the current routing and nothing has moved since, so the chip
    // starts out live.
    EXPECT_EQ(chip->form(), PresetChip::Form::live);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Preset 1, currently live"));

    // A live chip takes no click.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_FALSE(bar.fireConfirmation().firing());

    // Remembered so that the end of the test can show the fire brought it back. Adding one modulo
    // 8 picks a different source among the first eight: 3 becomes 4, and 7 wraps to 0.
    const int was = *router->state().source(0, 0);
    router->take((was + 1) % 8, 0);
    router.settle();
    // The chip is fetched from the bar again, so the check does not rely on the earlier pointer
    // surviving the routing change.
    EXPECT_EQ(bar.chips()[0]->form(), PresetChip::Form::fire);

    QTest::mouseClick(bar.chips()[0], Qt::LeftButton);
    QMessageBox *box = bar.fireConfirmation().dialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Fire “Preset 1”?"));
    auto *fire = box->findChild<QPushButton *>(QStringLiteral("fireButton"));
    // The expected count comes from the router's own diff, so the test does not fix how many
    // routes one take alters. One change gives "Fire — 1 Change", three give "Fire — 3 Changes".
    const qsizetype changes = router->diff(router->salvos()[0]).changes.size();
    EXPECT_GE(changes, 1);
    EXPECT_EQ(fire->text(),
              changes == 1 ? QStringLiteral("Fire — 1 Change")
                           : QStringLiteral("Fire — %1 Changes").arg(changes));
    // Return answers Cancel: nothing is fired.
    QTest::keyClick(box, Qt::Key_Return);
    // The router settles before the check, so a take sent by mistake would have had its chance to
    // turn the chip live.
    router.settle();
    EXPECT_FALSE(bar.fireConfirmation().firing());
    EXPECT_EQ(bar.chips()[0]->form(), PresetChip::Form::fire);

    QTest::mouseClick(bar.chips()[0], Qt::LeftButton);
    // Asking again needs the dialog fetched again; the pointer from the cancelled question is not
    // reused.
    box = bar.fireConfirmation().dialog();
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("fireButton")), Qt::LeftButton);
    router.settle();
    EXPECT_FALSE(bar.fireConfirmation().firing());
    EXPECT_EQ(*router->state().source(0, 0), was);
    EXPECT_EQ(bar.chips()[0]->form(), PresetChip::Form::live);
    EXPECT_TRUE(router->diff(router->salvos()[0]).changes.isEmpty());
}

TEST(ScopeBar, OnlyTheClickedChipAsksAndReturnCancelsUpdateAndDelete)
{
    PresetRouter router;
    Bar view(router);
    ScopeBar &bar = view.bar;
    saveFromRail(router, bar);
    // Moving destination 1 makes the first preset differ from the routing. The save that follows
    // captures the new routing, so the second preset is live while the first can be fired.
    router->take((*router->state().source(1, 0) + 1) % 8, 1);
    router.settle();
    saveFromRail(router, bar);
    ASSERT_EQ(bar.chips().size(), 2);
    EXPECT_EQ(router->salvos()[1].name, QStringLiteral("Preset 2"));
    EXPECT_EQ(bar.chips()[0]->form(), PresetChip::Form::fire);
    EXPECT_EQ(bar.chips()[1]->form(), PresetChip::Form::live);

    QTest::mouseClick(bar.chips()[0], Qt::LeftButton);
    EXPECT_EQ(bar.fireConfirmation().firing()->id, router->salvos()[0].id);
    // A second question while one is open is ignored: the pending preset stays the first one.
    bar.askFire(router->salvos()[1]);
    EXPECT_EQ(bar.fireConfirmation().firing()->id, router->salvos()[0].id);
    // Cleared from outside: closed without firing.
    bar.fireConfirmation().setFiring(std::nullopt);
    EXPECT_EQ(bar.fireConfirmation().dialog(), nullptr);

    // A copy, not a reference into the router's list, so that it still holds the old contents when
    // the list is compared with it further down.
    const Salvo first = router->salvos()[0];
    bar.askUpdate(first);
    QTest::keyClick(bar.prompts().dialog(), Qt::Key_Return);
    bar.askDelete(first);
    EXPECT_EQ(static_cast<QMessageBox *>(bar.prompts().dialog())->text(),
              QStringLiteral("Delete “Preset 1”?"));
    QTest::keyClick(bar.prompts().dialog(), Qt::Key_Return);
    router.settle(0);
    ASSERT_EQ(router->salvos().size(), 2);
    // Comparing the whole preset covers both prompts: an update that went through could have
    // changed its contents, and a delete would have removed it.
    EXPECT_EQ(router->salvos()[0], first);

    // The same question answered with its action button does delete, which shows that Return was
    // what held it back above.
    bar.askDelete(first);
    QTest::mouseClick(bar.prompts().dialog()->findChild<QPushButton *>(QStringLiteral("actionButton")),
                      Qt::LeftButton);
    router.settle(0);
    ASSERT_EQ(router->salvos().size(), 1);
    EXPECT_EQ(bar.chips().size(), 1);
}

TEST(ScopeBar, SavingAnExistingNameReplacesItInItsScopeOnly)
{
    PresetRouter router;
    Bar view(router);
    ScopeBar &bar = view.bar;
    saveFromRail(router, bar);
    const Salvo first = router->salvos()[0];
    // The routing has to change between the two saves, or the replaced preset would hold the same
    // routes and the check on them could not tell a replacement from a save that did nothing.
    router->take((*router->state().source(0, 0) + 1) % 8, 0);
    router.settle();
    router.clock.advance(60'000);
    // Spaces around the name and its letter case do not count when names are matched: "  preset 1
    // " finds "Preset 1". The preset keeps its id and its first spelling, and takes the new
    // routes.
    saveFromRail(router, bar, QStringLiteral("  preset 1 "));
    ASSERT_EQ(router->salvos().size(), 1);
    EXPECT_EQ(router->salvos()[0].id, first.id);
    EXPECT_EQ(router->salvos()[0].name, QStringLiteral("Preset 1"));
    EXPECT_NE(router->salvos()[0].routes, first.routes);
    // A name that is nothing but spaces adds no preset.
    saveFromRail(router, bar, QStringLiteral("   "));
    EXPECT_EQ(router->salvos().size(), 1);

    const SubPanel stage = router.addPanel(QStringLiteral("Stage"), {0, 1});
    router->setActivePanelID(stage.id);
    router.settle(0);
    EXPECT_EQ(bar.hint()->fullText(), QStringLiteral("No presets for “Stage” yet"));
    bar.beginNewPreset();
    // Suggested names are counted within the scope. The whole router already has a "Preset 1", yet
    // the panel, with no presets of its own, is offered "Preset 1" too.
    EXPECT_EQ(bar.draftName(), QStringLiteral("Preset 1"));
    auto *field = bar.prompts().dialog()->findChild<QLineEdit *>(QStringLiteral("nameField"));
    QTest::keyClick(field, Qt::Key_Return);
    router.settle(0);
    // The same name in another scope is a second preset, not a replacement. The router holds both,
    // while the bar shows the one chip that belongs to the active panel.
    ASSERT_EQ(router->salvos().size(), 2);
    EXPECT_EQ(router->salvos()[1].panelID, stage.id);
    EXPECT_EQ(bar.chips().size(), 1);
}

TEST(ScopeBar, TabsAndMenusFollowTheControllerPanels)
{
    PresetRouter router;
    // The callbacks write here by reference, so the list is declared ahead of the bar and outlives
    // it.
    QStringList asked;
    ScopeBarActions actions;
    actions.newPanel = [&] { asked << QStringLiteral("new"); };
    actions.editPanel = [&](const SubPanel &panel) { asked << QStringLiteral("edit ") + panel.name; };
    actions.deletePanel = [&](const SubPanel &panel) { asked << QStringLiteral("delete ") + panel.name; };
    actions.managePanels = [&] { asked << QStringLiteral("manage"); };
    actions.managePresets = [&] { asked << QStringLiteral("presets"); };
    Bar view(router, actions);
    ScopeBar &bar = view.bar;
    // Without panels there is still one tab, the one for the whole router.
    ASSERT_EQ(bar.tabs().size(), 1);
    EXPECT_TRUE(bar.tabs()[0]->isActive());
    QMenu menu;
    bar.fillPanelMenu(menu);
    EXPECT_EQ(menuTexts(menu), QStringList{QStringLiteral("New Virtual Panel…")});
    menu.clear();
    bar.fillPresetMenu(menu);
    EXPECT_EQ(menuTexts(menu), QStringList{QStringLiteral("Save Current Routing…")});

    router.addPanel(QStringLiteral("Stage"), {0, 1});
    router.addPanel(QStringLiteral("Booth"), {2});
    // The whole router's tab comes first, so tab n stands for panel n - 1: tabs()[2] is
    // panels()[1], "Booth".
    ASSERT_EQ(bar.tabs().size(), 3);
    menu.clear();
    bar.fillPanelMenu(menu);
    // Panels now exist, but the whole router is still the active scope, so the entries that act on
    // a single panel are absent.
    EXPECT_EQ(menuTexts(menu),
              (QStringList{QStringLiteral("New Virtual Panel…"), QStringLiteral("Edit Virtual Panels…")}));

    QTest::mouseClick(bar.tabs()[2], Qt::LeftButton);
    router.settle(0);
    EXPECT_EQ(router->activePanelID(), router->panels()[1].id);
    EXPECT_TRUE(bar.tabs()[2]->isActive());
    EXPECT_FALSE(bar.tabs()[0]->isActive());
    menu.clear();
    bar.fillPanelMenu(menu);
    EXPECT_EQ(menuTexts(menu),
              (QStringList{QStringLiteral("New Virtual Panel…"), QStringLiteral("Edit Virtual Panels…"),
                           QStringLiteral("-"), QStringLiteral("Edit “Booth”…"),
                           QStringLiteral("Duplicate “Booth”"), QStringLiteral("Delete “Booth”…")}));
    // The separator takes an index too: 0 new, 1 edit all, 2 separator, 3 edit, 4 duplicate, 5
    // delete.
    menu.actions()[3]->trigger();
    menu.actions()[5]->trigger();
    menu.actions()[4]->trigger();
    router.settle(0);
    // Duplicating calls none of the callbacks, so two entries are recorded for three triggers. The
    // delete callback here only takes a note, so "Booth" stays and its copy makes three panels and
    // four tabs.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("edit Booth"), QStringLiteral("delete Booth")}));
    EXPECT_EQ(router->panels().size(), 3);
    EXPECT_EQ(router->activePanelID(), router->panels()[1].id) << "duplicating keeps the scope";
    EXPECT_EQ(bar.tabs().size(), 4);

    menu.clear();
    // No panel means the whole router's tab, which cannot be edited, duplicated or deleted.
    bar.fillTabMenu(menu, std::nullopt);
    EXPECT_EQ(menuTexts(menu), QStringList{QStringLiteral("New Virtual Panel…")});

    // Keyboard: Tab reaches the tabs, the arrows move between them, Space picks one.
    bar.tabs()[2]->setFocus();
    QTest::keyClick(bar.tabs()[2], Qt::Key_Left);
    EXPECT_TRUE(bar.tabs()[1]->hasFocus());
    QTest::keyClick(bar.tabs()[1], Qt::Key_Space);
    router.settle(0);
    EXPECT_EQ(router->activePanelID(), router->panels()[0].id);
}

TEST(ScopeBar, LongTabRowScrollsAndNamesStayWhole)
{
    PresetRouter router;
    Bar view(router);
    for (int i = 0; i < 8; ++i)
        router.addPanel(QStringLiteral("A rather long panel name %1").arg(i), {i});
    view.window.resize(500, 60);
    QApplication::processEvents();
    // A tab may not be squeezed below its size hint, where its name would be cut; the row has to
    // scroll instead.
    for (ScopeTab *tab : view.bar.tabs())
        EXPECT_GE(tab->width(), tab->sizeHint().width());
    // Three steps up from a tab: the widget that holds the row, the scroll area's viewport, then
    // the scroll area itself.
    EXPECT_NE(view.bar.tabs()[0]->parentWidget()->parentWidget()->parentWidget()->inherits("QScrollArea"),
              false);
}

TEST(ScopeBar, AHintTooLongForTheBarIsCutAtItsEnd)
{
    PresetRouter router;
    Bar view(router);
    const SubPanel panel =
        router.addPanel(QStringLiteral("Stage left cameras and the two lectern microphones"), {0, 1});
    router->setActivePanelID(panel.id);
    router.settle(0);
    view.window.resize(420, 60);
    QApplication::processEvents();
    const QString whole =
        QStringLiteral("No presets for “Stage left cameras and the two lectern microphones” yet");
    // text() gives what the label shows after cutting, while the uncut sentence is kept apart from
    // it and appears in the tooltip.
    QLabel *hint = view.bar.hint();
    ASSERT_TRUE(hint->isVisibleTo(&view.bar));
    EXPECT_LT(hint->width(), hint->fontMetrics().horizontalAdvance(whole));
    EXPECT_TRUE(hint->text().endsWith(u'…')) << hint->text().toStdString();
    // The cut text, ellipsis included, must fit the room inside the label; otherwise the ellipsis
    // itself would be clipped.
    EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()), hint->contentsRect().width());
    EXPECT_EQ(hint->toolTip(), whole);
}

TEST(ScopeBar, ScreenReadersHearThePresetsOnceFromTheRail)
{
    PresetRouter router;
    // Saved before the bar exists, so the bar has to pick the preset up while it is being built.
    router->saveSalvo(QStringLiteral("Wide"), std::nullopt);
    router.settle(0);
    Bar view(router);
    auto *caption = view.bar.findChild<QWidget *>(QStringLiteral("presetsLandmark"));
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(QStringLiteral("PRESETS")));
    // The visible caption has an empty accessible name, because the rail next to it already
    // carries "Presets" and the word would be read twice.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name).isEmpty());
    auto *rail = view.bar.findChild<QScrollArea *>(QStringLiteral("presetRail"));
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rail)->text(QAccessible::Name),
              QStringLiteral("Presets"));
}
