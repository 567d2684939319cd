// The layout library, the live grid, the pane bar and the recall card of a shown workspace,
// against the demo switcher.
#include "SuperSourceFixture.h"

#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "ui/design/DesignEnv.h"
#include "ui/supersource/LayoutTile.h"
#include "ui/supersource/SuperSourceEmptyState.h"
#include "ui/supersource/SuperSourceImport.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceLibrary.h"
#include "ui/supersource/SuperSourceLiveMode.h"
#include "ui/supersource/SuperSourceMacroSheet.h"
#include "ui/supersource/SuperSourcePaneBar.h"
#include "ui/supersource/SuperSourceRecallCard.h"
#include "ui/supersource/SuperSourceTileGrid.h"
#include "ui/supersource/SuperSourceTiles.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Standing = SuperSourceWorkspace::Standing;

// Drives a shown view with clicks, keys and accessibility actions and compares what the widgets
// display with what the demo switcher's log recorded. The fixture stores eleven layouts and builds
// the view on the demo's controller and store; firing a tile makes the workspace recall its
// layout, and the log counts it. Store, workspace and preferences are shared state, and the
// widgets have to follow changes to them. Queued work needs settle() or processEvents() before it
// can be judged, a running recall needs run(). Layouts made here copy one template but get an id
// of their own, so they stay distinct in the store.
SuperSourceLayout named(const QString &name, const QString &group = {}, qint64 sortIndex = 0)
{
    SuperSourceLayout layout = SuperSourceTemplate::all().at(2);
    layout.id = QUuid::createUuid();
    layout.name = name;
    layout.group = group;
    layout.sortIndex = sortIndex;
    return layout;
}

struct LibraryTest : ::testing::Test {
    // Declared before the view so that it is destroyed after it: the view works on the demo's
    // controller and store without owning them.
    DemoSuperSource demo;
    std::unique_ptr<SuperSourceView> view;

    void SetUp() override
    {
        // Shot 1 to Shot 11 give six layouts in the set Odd and five in Even. Eleven is also more
        // than the digits 1 to 9 can reach, which the shortcut checks rely on.
        QList<SuperSourceLayout> stored;
        for (int i = 1; i <= 11; ++i)
            stored << named(QStringLiteral("Shot %1").arg(i),
                            i % 2 ? QStringLiteral("Odd") : QStringLiteral("Even"));
        demo.layouts->add(stored);
        view = std::make_unique<SuperSourceView>(*demo.controller, demo.layouts.get(), nullptr);
        view->resize(1200, 900);
        view->show();
        // The workspace is ready only once the demo has settled; until then its tiles are disabled
        // and firing them would recall nothing.
        demo.settle();
        ASSERT_TRUE(workspace().ready());
    }

    SuperSourceWorkspace &workspace() const { return view->workspace(); }
    SuperSourceTileGrid *grid() const { return view->library()->grid(); }

    // Rows count headers and templates too, so a row is not the layout's index in the store, and a
    // filter can shift it; look it up again after one. Gives -1 when no tile has the name.
    int rowOf(SuperSourceTileGrid *tiles, const QString &name) const
    {
        const auto &entries = tiles->tiles()->entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == SuperSourceTileEntry::Kind::tile && entries[i].layout.name == name)
                return int(i);
        }
        return -1;
    }

    // The grid takes its mouse events on the viewport, so the position and its global mapping are
    // both the viewport's. A release reports no button as still held.
    void mouse(SuperSourceTileGrid *tiles, QEvent::Type type, QPoint at,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(type, at, tiles->viewport()->mapToGlobal(at), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, {});
        QApplication::sendEvent(tiles->viewport(), &event);
    }

    QPoint centre(SuperSourceTileGrid *tiles, int row) const { return tiles->tileRect(row).center(); }
};

} // namespace

TEST(SuperSourceTextsTest, SummariesTimeLinesHelpBadgesAndReports)
{
    // The speed goes in as raw text, so a name that no speed has, such as "warp", can be tried as
    // well.
    const auto animated = [](const char *speed) {
        return SuperSourceAnimation::chosen(true, QString::fromLatin1(speed), u"linear");
    };
    EXPECT_EQ(recallSummary(animated("fast")), QStringLiteral("300 ms · 18 steps"));
    EXPECT_EQ(recallSummary(animated("cinematic")), QStringLiteral("1800 ms · 72 steps"));
    EXPECT_EQ(recallSummary(animated("snap")), QStringLiteral("Sent once, no movement"));
    EXPECT_EQ(recallSummary(animated("warp")), QStringLiteral("600 ms · 37 steps")) << "unknown is medium";
    EXPECT_EQ(recallSummary(SuperSourceAnimation::chosen(false, u"fast", u"linear")),
              QStringLiteral("Sent once, no movement"));

    // A step lasts the given number of frames, at 40 ms each for 25 fps and 20 ms for 50 fps: 37
    // steps of one frame take 37 × 40 = 1480 ms, and 72 steps of three take 216 × 40 = 8640 ms. A
    // snap still counts as one step.
    EXPECT_EQ(SuperSourceMacroSheet::timeLine(animated("medium"), 1),
              QStringLiteral("37 steps × 1 frame — about 1480 ms at 25 fps, 740 ms at 50 fps."));
    EXPECT_EQ(SuperSourceMacroSheet::timeLine(animated("cinematic"), 3),
              QStringLiteral("72 steps × 3 frames — about 8640 ms at 25 fps, 4320 ms at 50 fps."));
    EXPECT_EQ(SuperSourceMacroSheet::timeLine(animated("snap"), 1),
              QStringLiteral("1 step × 1 frame — about 40 ms at 25 fps, 20 ms at 50 fps."));
    // 430 is the ceiling; a smaller argument comes back unchanged.
    EXPECT_EQ(SuperSourceMacroSheet::sheetHeight(900), 430);
    EXPECT_EQ(SuperSourceMacroSheet::sheetHeight(300), 300);

    SuperSourceLayout wide = named(QStringLiteral("Wide"));
    // The connection is looked at before the standing, so even an active layout asks to connect
    // first.
    EXPECT_EQ(LayoutTile::helpText(wide, Standing::active, false),
              QStringLiteral("Connect to recall this layout"));
    EXPECT_EQ(LayoutTile::helpText(wide, Standing::active, true),
              QStringLiteral("The switcher is arranged as “Wide” now"));
    EXPECT_EQ(LayoutTile::helpText(wide, Standing::edited, true),
              QStringLiteral("“Wide” was sent, and something has changed since"));
    EXPECT_EQ(LayoutTile::helpText(wide, Standing::idle, true), QStringLiteral("Recall Wide"));
    EXPECT_EQ(LayoutTile::liveHelpText(wide, true), QStringLiteral("Send Wide"));
    EXPECT_EQ(LayoutTile::liveHelpText(wide, false), QStringLiteral("Connect to send this"));
    // Being active or edited takes the place of the digit, and an idle tile without a digit shows
    // no badge text.
    EXPECT_EQ(LayoutTile::badge(Standing::active, 3), QStringLiteral("ON"));
    EXPECT_EQ(LayoutTile::badge(Standing::edited, 3), QStringLiteral("EDITED"));
    EXPECT_EQ(LayoutTile::badge(Standing::idle, 3), QStringLiteral("Ctrl+Alt+3"));
    EXPECT_EQ(LayoutTile::badge(Standing::idle, std::nullopt), QString());

    // The first `on` boxes are enabled, so the fourth stays off in each round. The singular is
    // used for 1 alone; 0 takes the plural.
    for (int on : {0, 1, 2}) {
        SuperSourceLayout layout = wide;
        for (qsizetype i = 0; i < layout.boxes.size(); ++i)
            layout.boxes[i].enabled = i < on;
        layout.boxes[3].source = 5; // a disabled box with an input sets no camera
        EXPECT_EQ(LayoutTile::accessibleName(layout),
                  QStringLiteral("Wide, %1 %2").arg(on).arg(on == 1 ? "box" : "boxes"));
        EXPECT_EQ(LayoutTile::setsCameras(layout), false);
    }
    SuperSourceLayout percent = wide;
    // Place markers in a name must come through untouched: filling in the count after the name
    // would overwrite the name's own %2. In the expected text arg() fills %1, the lowest marker,
    // and leaves the other two standing.
    percent.name = QStringLiteral("PiP %2 %3");
    EXPECT_EQ(LayoutTile::accessibleName(percent),
              QStringLiteral("PiP %2 %3, %1 boxes").arg(percent.activeBoxCount()));

    // The line about skipped files is left out when there are none. The ignored operations go in
    // as TransitionMix, AutoTransition and come out in alphabetical order.
    EXPECT_EQ(SuperSourceImport::report(2, 1, {}),
              QStringLiteral("Imported 2 layouts.\n1 file had no SuperSource boxes in them."));
    EXPECT_EQ(SuperSourceImport::report(1, 0, {}), QStringLiteral("Imported 1 layout."));
    EXPECT_EQ(
        SuperSourceImport::report(0, 3, {QStringLiteral("TransitionMix"), QStringLiteral("AutoTransition")}),
        QStringLiteral("Imported 0 layouts.\n3 files had no SuperSource boxes in them.\n"
                       "Ignored operations this app does not set: AutoTransition, TransitionMix."));
}

TEST_F(LibraryTest, SectionsFilterAndEmptyStates)
{
    const auto &entries = grid()->tiles()->entries();
    // Two headers, the templates and the eleven saved layouts. Row 0 is the first header and row
    // 12 the second, so the templates fill rows 1 to 11.
    ASSERT_EQ(entries.size(), 2 + SuperSourceTemplate::all().size() + 11);
    EXPECT_EQ(entries.first().title, QStringLiteral("Templates"));
    EXPECT_EQ(entries[12].title, QStringLiteral("Saved Layouts"));

    // A search is a literal; it hides the templates and both headers.
    view->paneBar()->search()->setText(QStringLiteral("shot 1"));
    EXPECT_EQ(grid()->tiles()->entries().size(), 3); // 1, 10, 11
    EXPECT_EQ(view->paneBar()->count()->text(), QStringLiteral("3/11"));
    // An opening bracket without its partner would be an invalid regular expression; as plain text
    // it simply matches nothing and is quoted in the message.
    view->paneBar()->search()->setText(QStringLiteral("shot ("));
    EXPECT_EQ(view->library()->shown(), view->library()->noMatches());
    EXPECT_EQ(view->library()->noMatches()->descriptionLabel()->text(),
              QStringLiteral("No layout matches “shot (”."));
    view->paneBar()->search()->clear();
    // A set hides headers and templates just as a search does, which leaves the five layouts of
    // Even. It is chosen on the workspace here, so the picker in the bar has to follow.
    workspace().setGroup(QStringLiteral("Even"));
    EXPECT_EQ(grid()->tiles()->entries().size(), 5);
    EXPECT_EQ(view->paneBar()->setPicker()->currentText(), QStringLiteral("Even"));
    workspace().setGroup({});
    EXPECT_EQ(view->library()->shown(), grid());
    EXPECT_FALSE(view->paneBar()->count()->isVisible());

    // The ids are gathered first because the removal takes them as one set. With no saved layout
    // left the library counts as empty, although templates still exist, and the search row goes
    // too.
    QSet<QUuid> all;
    for (const SuperSourceLayout &layout : demo.layouts->layouts())
        all.insert(layout.id);
    demo.layouts->remove(all);
    demo.settle();
    EXPECT_EQ(view->library()->shown(), view->library()->emptyLibrary());
    EXPECT_FALSE(view->paneBar()->searchRow()->isVisible());
}

TEST_F(LibraryTest, EveryWayOfFiringRecallsOnce)
{
    const int row = rowOf(grid(), QStringLiteral("Shot 2"));
    const QPoint at = centre(grid(), row);
    ASSERT_GE(row, 0);

    mouse(grid(), QEvent::MouseButtonPress, at);
    EXPECT_EQ(demo.log.recalls().size(), 1) << "the press fires before any release";
    mouse(grid(), QEvent::MouseButtonRelease, at);
    // Lets queued work run, so that a second recall posted by the release would be counted here.
    QApplication::processEvents();
    EXPECT_EQ(demo.log.recalls().size(), 1) << "the release is swallowed";

    mouse(grid(), QEvent::MouseButtonPress, at);
    // 2000 points further down is outside the 900-point window, where a button that fires on
    // release would drop the click.
    mouse(grid(), QEvent::MouseButtonRelease, at + QPoint(0, 2000));
    QApplication::processEvents();
    EXPECT_EQ(demo.log.recalls().size(), 2) << "dragged off, it still fired once";

    // Return acts on the current index, so the row is made current first.
    grid()->setCurrentIndex(grid()->tiles()->index(row));
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(demo.log.recalls().size(), 3);

    // The tile is looked up by its spoken name, so the test does not depend on children being
    // numbered like rows.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid());
    QAccessibleInterface *tile = nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
        if (list->child(i)->text(QAccessible::Name) == QStringLiteral("Shot 2, 4 boxes"))
            tile = list->child(i);
    }
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->role(), QAccessible::Button);
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(demo.log.recalls().size(), 4);

    // Qt matches a window's shortcuts only while that window is active, so activation has to come
    // before the key.
    view->activateWindow();
    QApplication::setActiveWindow(view.get());
    QTest::keyClick(view.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(demo.log.recalls().size(), 5) << "Ctrl+Alt+2 is the second saved tile";
    // The tile turns active once the recall has had time to run. `tile` is the interface fetched
    // earlier, so its state must be read live and not kept from the lookup.
    demo.run(1500);
    EXPECT_EQ(workspace().tileState(demo.layouts->layouts()[1].id), Standing::active);
    EXPECT_TRUE(tile->state().selected) << "the tile on the switcher reads as selected";
}

TEST_F(LibraryTest, DisabledTilesFireNothingButOpenTheirMenuAndFilteringRenumbers)
{
    workspace().setFilter(QStringLiteral("Shot 1"));
    // A filtered list has no headers, so entry 0 is Shot 1 itself. Shot 10 moves up to second
    // place and gets the digit 2; unfiltered it is the tenth saved tile and has none.
    EXPECT_EQ(grid()->tiles()->entry(0).shortcut, 1);
    EXPECT_EQ(grid()->tiles()->entry(1).layout.name, QStringLiteral("Shot 10"));
    EXPECT_EQ(grid()->tiles()->entry(1).shortcut, 2) << "digits follow the visible order";
    workspace().setFilter({});
    EXPECT_EQ(grid()->tiles()->entry(rowOf(grid(), QStringLiteral("Shot 10"))).shortcut, std::nullopt);

    demo.controller->disconnect();
    demo.settle();
    ASSERT_FALSE(workspace().ready());
    const int row = rowOf(grid(), QStringLiteral("Shot 3"));
    EXPECT_FALSE(grid()->tiles()->entry(row).enabled);
    // The count so far is the baseline that the mouse and activate() must leave unchanged.
    const int before = int(demo.log.recalls().size());
    mouse(grid(), QEvent::MouseButtonPress, centre(grid(), row));
    mouse(grid(), QEvent::MouseButtonRelease, centre(grid(), row));
    // A direct call skips the mouse handling, so the grid itself has to refuse a disabled row.
    grid()->activate(row);
    EXPECT_EQ(demo.log.recalls().size(), before);
    EXPECT_FALSE(view->library()->shortcuts().first()->isEnabled());

    QMenu *menu = view->layoutMenus()->menu(grid()->tiles()->entry(row).layout, false);
    QStringList enabled;
    for (QAction *action : menu->actions()) {
        // "Update from Switcher" follows only whether the switcher's boxes were ever reported.
        if (!action->isSeparator() && action->isEnabled() &&
            !action->text().startsWith(QStringLiteral("Update")))
            enabled << action->text();
    }
    // The whole list is compared, so an entry that became enabled offline, went missing or changed
    // place would fail here.
    EXPECT_EQ(enabled,
              (QStringList{QStringLiteral("Edit…"), QStringLiteral("Rename…"), QStringLiteral("Duplicate"),
                           QStringLiteral("Export XML…"), QStringLiteral("Record to Switcher Macro…"),
                           QStringLiteral("Delete")}));
    // The menu is built for the caller, who disposes of it.
    delete menu;
    QSignalSpy asked(grid(), &SuperSourceTileGrid::menuRequested);
    const QPoint at = centre(grid(), row);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid()->viewport(), &context);
    EXPECT_EQ(asked.size(), 1) << "a disabled tile still has its menu";
}

TEST_F(LibraryTest, PaneBarAndRecallCardWriteTheirValues)
{
    SuperSourceRecallCard *card = view->recallCard();
    card->speed()->setCurrentIndex(1);
    // setCurrentIndex() called from code does not emit activated(), which Qt keeps for a choice by
    // the user. Sending the signal by hand is what gets the preference written.
    Q_EMIT card->speed()->activated(1);
    EXPECT_EQ(Prefs::shared().text(QStringLiteral("ssrc.speed"), {}), QStringLiteral("fast"));
    EXPECT_EQ(card->summary()->text(), QStringLiteral("300 ms · 18 steps"));
    card->animate()->click();
    // isVisibleTo() tells whether the picker is hidden within the card, whatever the state of the
    // windows around it.
    EXPECT_FALSE(card->speed()->isVisibleTo(card));
    EXPECT_EQ(card->summary()->text(), QStringLiteral("Sent once, no movement"));
    card->animate()->click();
    EXPECT_EQ(card->speed()->currentText(), QStringLiteral("Fast")) << "the old choice comes back";
    // Writes the preference past the card, with a speed that no entry stands for. The picker then
    // shows no choice, while the summary falls back to the medium values.
    Prefs::shared().setText(QStringLiteral("ssrc.speed"), QStringLiteral("warp"));
    EXPECT_EQ(card->speed()->currentIndex(), -1);
    EXPECT_EQ(card->summary()->text(), QStringLiteral("600 ms · 37 steps"));

    SuperSourcePaneBar *bar = view->paneBar();
    // Boxes count from 0 in code and from 1 on screen, so box 2 reads "Box 3". While a box is open
    // the bar offers Save in place of Import.
    workspace().editBox(2);
    EXPECT_EQ(bar->segments()[1]->text(), QStringLiteral("Box 3"));
    EXPECT_TRUE(bar->saveButton()->isVisible());
    EXPECT_FALSE(bar->importButton()->isVisible());
    bar->segments()[0]->click();
    EXPECT_EQ(workspace().pane(), SuperSourceWorkspace::Pane::layouts);

    // Live mode takes the place of the pane bar, and the edit button leads back to the library.
    card->liveButton()->click();
    EXPECT_TRUE(workspace().liveMode());
    EXPECT_TRUE(view->liveMode()->isVisible());
    EXPECT_FALSE(bar->isVisible());
    card->editButton()->click();
    EXPECT_TRUE(view->library()->isVisible());
}

TEST_F(LibraryTest, LiveGridMarksTheLastFiredAndFiltersBySet)
{
    // Equal sortIndex keeps store order; a lower one comes first wherever it is stored.
    QList<SuperSourceLayout> again = demo.layouts->layouts();
    // The expected order takes the stored values as 0 to 10 in order of adding, not as the 0 that
    // named() passes. Shot 5 now has 0, Shot 2 has 1, Shot 3 has 2, and Shot 1 shares 3 with Shot
    // 4.
    again[4].sortIndex = 0;
    again[0].sortIndex = 3;
    demo.layouts->setLayouts(again);
    workspace().setLiveMode(true);
    SuperSourceLiveMode *live = view->liveMode();
    QStringList order;
    for (const SuperSourceLayout &layout : live->visibleLayouts())
        order << layout.name;
    EXPECT_EQ(order.mid(0, 3),
              (QStringList{QStringLiteral("Shot 5"), QStringLiteral("Shot 2"), QStringLiteral("Shot 3")}));
    EXPECT_EQ(order.at(3), QStringLiteral("Shot 1")) << "equal sortIndex: store order";
    EXPECT_EQ(order.at(4), QStringLiteral("Shot 4"));

    SuperSourceTileGrid *tiles = live->grid();
    const int row = rowOf(tiles, QStringLiteral("Shot 3"));
    mouse(tiles, QEvent::MouseButtonPress, centre(tiles, row));
    mouse(tiles, QEvent::MouseButtonRelease, centre(tiles, row));
    QApplication::processEvents();
    EXPECT_EQ(demo.log.recalls().size(), 1);
    // Sorting changes the display and not the store, where Shot 3 is still at index 2.
    EXPECT_EQ(live->fired(), demo.layouts->layouts()[2].id);
    // Adds up the flags, true counting as 1, to prove that no second tile is marked besides the
    // fired one.
    int marked = 0;
    for (const SuperSourceTileEntry &entry : tiles->tiles()->entries())
        marked += entry.isLast;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(tiles->tiles()->entry(rowOf(tiles, QStringLiteral("Shot 3"))).isLast);
    // Time passes beyond the press, so the mark must not end together with the recall.
    demo.run(1500);
    EXPECT_TRUE(tiles->tiles()->entry(rowOf(tiles, QStringLiteral("Shot 3"))).isLast) << "the mark stays";

    // As with the speed picker, activated() is sent by hand. The five entries are the layouts of
    // Even alone, since this grid shows no headers for them.
    live->setPicker()->setCurrentIndex(live->setPicker()->findText(QStringLiteral("Even")));
    Q_EMIT live->setPicker()->activated(live->setPicker()->currentIndex());
    EXPECT_EQ(Prefs::shared().text(QStringLiteral("ssrc.live.group"), {}), QStringLiteral("Even"));
    EXPECT_EQ(tiles->tiles()->entries().size(), 5);
    EXPECT_FALSE(live->notConnected()->isVisibleTo(live));
    EXPECT_EQ(live->notConnected()->palette().color(QPalette::WindowText),
              DesignEnv::current().color(SystemColor::secondaryLabel));
    // No layout belongs to this set, so there is no tile to show. The header has to stay because
    // it holds the picker needed to choose another set.
    workspace().setLiveGroup(QStringLiteral("Gone"));
    EXPECT_EQ(live->grid()->isVisibleTo(live), false);
    EXPECT_TRUE(live->header()->isVisibleTo(live)) << "the picker stays while other sets exist";
}
