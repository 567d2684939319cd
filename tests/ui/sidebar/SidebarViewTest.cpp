/*
 * Drives the sidebar with clicks, keys, menu actions and drops, and checks what reaches the
 * connection store, the undo stack, the stored open set and the painted list. Four devices in a
 * fixed store order are set up for each test, and some tests replace them with their own. Menu
 * actions run from item lists built on request, so a test asks for the menu again after the state
 * has changed. Confirmations and dialogs are reached through the sidebar's sheet, and settle()
 * stands between an action and a check that depends on later event handling.
 */
#include "SidebarFixture.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SheetPresenter.h"
#include "ui/sidebar/SidebarMenus.h"
#include "ui/sidebar/SidebarPaint.h"

#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class SidebarViewTest : public SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        hubA = entry("Hub A", RouterVendor::blackmagicVideohub, "10.0.0.1");
        hubB = entry("Hub B", RouterVendor::blackmagicVideohub, "10.0.0.2");
        deck = entry("Deck 1", RouterVendor::blackmagicHyperDeck, "10.0.0.3");
        sim = simulator("Practice 10");
        // The order counts: Hub A, Hub B, Deck 1 and Practice 10 sit at 0 to 3, and the tests on
        // deleting, moving and dragging work out their expected results from that.
        store->setConnections({hubA, hubB, deck, sim});
    }

    // Clicks through the viewport, because visualRect() answers in viewport coordinates, at a
    // point 40 pixels right of the row's centre. The sidebar must exist and the row must be a real
    // one, or there is no rectangle to aim at.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListView &list = sidebar->list();
        const QRect rect = list.visualRect(sidebar->model().index(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, rect.center() + QPoint(40, 0));
        settle();
    }

    // Reads the device's own row, not a member row inside a group. The titles come out flat: "-"
    // is a separator, and a submenu runs from its title with ">" to a closing "<". The items are
    // built on each call, so a change of state just before it shows.
    QStringList menu(const QUuid &id)
    {
        return SidebarMenus::titles(sidebar->menuItems(sidebar->model().deviceRow(id)));
    }

    // Null when the sheet holds no dialog or one that is not a message box, such as the rename
    // dialog.
    QMessageBox *box() const { return qobject_cast<QMessageBox *>(sidebar->sheet().dialog()); }

    // Matches the whole text, so "Delete" does not find "Delete 3 Devices". A message box must be
    // up before the call; the result is null when no button carries the text.
    QPushButton *button(const QString &text) const
    {
        for (QAbstractButton *each : box()->buttons()) {
            if (each->text() == text)
                return qobject_cast<QPushButton *>(each);
        }
        return nullptr;
    }

    RouterConnection hubA, hubB, deck, sim;
};

TEST_F(SidebarViewTest, ListSelectionMapsOntoTheRegistry)
{
    RouterSidebar &view = makeSidebar();
    view.show();
    settle();
    clickRow(view.model().deviceRow(hubA.id));
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubA.id));
    // A single chosen device does not count as a multi-selection. The set fills when a second
    // device joins, then holding both, and a plain click empties it again.
    EXPECT_TRUE(view.multiSelection().isEmpty());

    // Extending leaves the detail on the first device.
    clickRow(view.model().deviceRow(deck.id), Qt::ControlModifier);
    EXPECT_EQ(view.multiSelection().size(), 2);
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubA.id));

    clickRow(view.model().deviceRow(hubB.id));
    EXPECT_TRUE(view.multiSelection().isEmpty());
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubB.id));

    // An empty list selection must not clear the store's selection, or the detail would lose its
    // device.
    view.setListSelection({});
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubB.id));

    // A group row selects its group; the list itself highlights nothing.
    const QUuid group = addGroup("Decks", "deck", {deck.id});
    settle();
    // The scan keeps the last row of the kind it looks for. With one group in the store that is
    // the group just added.
    int groupRow = -1;
    for (int i = 0; i < view.model().rowCount(); ++i)
        groupRow = view.model().row(i).kind == SidebarModel::Kind::group ? i : groupRow;
    clickRow(groupRow);
    EXPECT_EQ(store->selection(), SidebarSelection::group(group));
    EXPECT_EQ(view.listSelection(), QSet<SidebarSelection>{SidebarSelection::group(group)});
    EXPECT_TRUE(view.list().selectionModel()->selectedIndexes().isEmpty());
    // The list has no selected index at this point, so the key has to work from the store's
    // selection to find the group.
    QTest::keyClick(&view.list(), Qt::Key_Delete);
    ASSERT_NE(view.sheet().identity(), QString());
    EXPECT_EQ(view.sheet().identity(), "delete-group");
}

// A click that empties the list's selection leaves the device chosen, and the list shows it so:
// below the rows, and Ctrl on the one chosen row.
TEST_F(SidebarViewTest, AClickThatChoosesNothingKeepsTheChosenRowShown)
{
    RouterSidebar &view = makeSidebar();
    view.resize(280, 600);
    view.show();
    settle();
    QListView &list = view.list();
    const int row = view.model().deviceRow(hubB.id);
    // Reads the rows from the view's own selection model, so the highlight is checked apart from
    // the store's selection; the two could otherwise drift apart unseen.
    const auto shown = [&] {
        QList<int> rows;
        for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
            rows << index.row();
        return rows;
    };
    clickRow(row);
    ASSERT_EQ(shown(), QList<int>{row});
    // The click has to land on empty viewport, 30 pixels under the last row. The assertion first
    // makes sure that 40 pixels are free there, since a click outside the viewport would prove
    // nothing.
    const QRect last = list.visualRect(view.model().index(view.model().rowCount() - 1));
    ASSERT_LT(last.bottom() + 40, list.viewport()->height());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, last.bottom() + 30));
    settle();
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubB.id));
    EXPECT_EQ(shown(), QList<int>{row});
    // Ctrl toggles a row, so on the only selected one it would leave the list with nothing
    // highlighted while the store still holds the device. The row has to come back.
    clickRow(row, Qt::ControlModifier);
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubB.id));
    EXPECT_EQ(shown(), QList<int>{row});
}

TEST_F(SidebarViewTest, DeleteKeyAsksForOneOrForAllInRegistryOrder)
{
    RouterSidebar &view = makeSidebar();
    view.show();
    settle();
    // Chosen in the order Practice 10, Hub A, Deck 1, so that the text below can only be right if
    // the names are put into store order.
    clickRow(view.model().deviceRow(sim.id));
    clickRow(view.model().deviceRow(hubA.id), Qt::ControlModifier);
    clickRow(view.model().deviceRow(deck.id), Qt::ControlModifier);
    QTest::keyClick(&view.list(), Qt::Key_Delete);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Delete 3 devices?");
    EXPECT_TRUE(box()->informativeText().startsWith("Hub A, Deck 1, Practice 10."));

    // Return cancels.
    QTest::keyClick(box(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(view.sheet().isPresented());
    EXPECT_EQ(store->connections().size(), 4);

    QTest::keyClick(&view.list(), Qt::Key_Delete);
    // Three of four devices go, which leaves one. A single undo must bring all three back, so the
    // deletion has to be registered as one step and not one per device.
    button("Delete 3 Devices")->click();
    settle();
    EXPECT_EQ(store->connections().size(), 1);
    EXPECT_TRUE(view.multiSelection().isEmpty());
    EXPECT_EQ(undo.undoActionName(), "Delete 3 Devices");
    undo.undo();
    EXPECT_EQ(store->connections().size(), 4);

    // One selected device asks about itself alone.
    settle();
    clickRow(view.model().deviceRow(hubB.id));
    QTest::keyClick(&view.list(), Qt::Key_Delete);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), "Delete “Hub B”?");
    // Return presses the default button and Escape the escape button. With both on the same one,
    // neither key can delete by accident.
    EXPECT_EQ(box()->defaultButton(), box()->escapeButton());
    button("Delete")->click();
    settle();
    EXPECT_EQ(store->connections().size(), 3);
}

TEST_F(SidebarViewTest, GroupConfirmationAndRename)
{
    // The third member id belongs to no device in the store. The confirmation still says 3, so it
    // counts the group's member ids and not the devices found for them.
    const QUuid id = addGroup("Hubs", "router", {hubA.id, hubB.id, QUuid::createUuid()});
    RouterSidebar &view = makeSidebar();
    view.askDeleteGroup(*store->groups().group(id));
    EXPECT_TRUE(box()->informativeText().startsWith("The 3 devices in it are not affected."));
    button("Delete")->click();
    settle();
    EXPECT_TRUE(store->groups().groups().isEmpty());
    // Deleting a group takes away only the grouping: Hub A and Hub B join the deck and the
    // simulator as loose devices, four in all.
    EXPECT_EQ(store->looseConnections().size(), 4);
    undo.undo();
    ASSERT_EQ(store->groups().groups().size(), 1);

    view.askRename(*store->groups().group(id));
    auto *dialog = qobject_cast<QInputDialog *>(view.sheet().dialog());
    ASSERT_NE(dialog, nullptr);
    // White space round the name is trimmed before it is stored, the line break included.
    dialog->setTextValue("  Main Hubs \n");
    dialog->accept();
    settle();
    EXPECT_EQ(store->groups().group(id)->name, "Main Hubs");
    view.askRename(*store->groups().group(id));
    // Only spaces are left here, which trim to an empty name. Accepting that keeps the old name,
    // so a group cannot be made nameless this way.
    qobject_cast<QInputDialog *>(view.sheet().dialog())->setTextValue("   ");
    qobject_cast<QInputDialog *>(view.sheet().dialog())->accept();
    settle();
    EXPECT_EQ(store->groups().group(id)->name, "Main Hubs");
    view.askRename(*store->groups().group(id));
    qobject_cast<QInputDialog *>(view.sheet().dialog())->setTextValue("Typed");
    // Rejecting the dialog still leaves its text readable through renameText().
    view.sheet().dialog()->reject();
    settle();
    EXPECT_EQ(view.renameText(), "Typed");
}

TEST_F(SidebarViewTest, DeviceMenusFollowVendorAndState)
{
    RouterConnection capture = entry("Card", RouterVendor::blackmagicCapture, "pcie");
    RouterConnection simB = simulator("Practice 2");
    // Store order is now Hub A, Hub B, Deck 1, Practice 10, Card, Practice 2, at 0 to 5. The
    // sorting check further down counts on the card sitting between the two simulators.
    store->setConnections({hubA, hubB, deck, sim, capture, simB});
    RouterSidebar &view = makeSidebar();

    // The first device gets no "Move Up". "All 4 routers" counts Hub A itself with its three
    // partners, Hub B and both simulators; the deck and the capture card are of other kinds and
    // are left out.
    EXPECT_EQ(menu(hubA.id),
              (QStringList{"Copy 10.0.0.1", "-", "Edit…", "Connect", "-", "Move Down", "-", "Group with>",
                           "All 4 routers", "-", "Hub B", "Practice 10", "Practice 2", "<", "-", "Delete…"}));
    // A capture card gets no copy, edit or grouping items, only connecting, moving and deleting.
    EXPECT_EQ(menu(capture.id), (QStringList{"Connect", "-", "Move Up", "Move Down", "-", "Delete…"}));
    const QStringList simMenu = menu(sim.id);
    EXPECT_FALSE(simMenu.first().startsWith("Copy"));
    EXPECT_TRUE(simMenu.contains("Sort Simulators A–Z"));
    EXPECT_FALSE(menu(hubB.id).contains("Sort Simulators A–Z"));

    // A connected deck offers Disconnect and flashing.
    goOnline(deck.id);
    const QStringList deckMenu = menu(deck.id);
    EXPECT_TRUE(deckMenu.contains("Disconnect"));
    EXPECT_TRUE(deckMenu.contains("Identify — Flash This Deck"));
    // The title follows the controller's flashing state, so the menu has to be asked for again
    // after the change.
    controllerOf(deck.id).identify(true);
    EXPECT_TRUE(menu(deck.id).contains("Stop Flashing"));

    // Sorting simulators by their numbers.
    for (const SidebarMenuItem &item : view.menuItems(view.model().deviceRow(sim.id))) {
        if (item.title == "Sort Simulators A–Z")
            item.action();
    }
    // The simulators trade places 3 and 5 while the card at 4 stays put: sorting deals them out
    // over the slots they already held. Numbers compare by value, so 2 comes before 10, where a
    // plain text sort would put "Practice 10" first.
    EXPECT_EQ(store->connections().at(3).name, "Practice 2");
    EXPECT_EQ(store->connections().at(5).name, "Practice 10");

    // The report item carries the menu's own context until the device has failed.
    const QVariantMap context = SidebarMenus::reportContext(*store, hubA);
    EXPECT_EQ(context.value("source"), "menu");
    EXPECT_EQ(context.value("deviceKind"), RouterVendors::displayName(RouterVendor::blackmagicVideohub));
    EXPECT_FALSE(menu(hubA.id).contains("Report a Problem with This Device…"));
    // The item shows only while a report button can be made. The services object is shared, so
    // this one is taken out again below before the test goes on.
    ViewServices::shared().reportButton = [](const ReportButtonRequest &, QWidget *parent) {
        return new QWidget(parent);
    };
    EXPECT_TRUE(menu(hubA.id).contains("Report a Problem with This Device…"));
    ViewServices::shared().reportButton = nullptr;

    // Copy puts the host on the clipboard.
    view.menuItems(view.model().deviceRow(hubA.id)).first().action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10.0.0.1");
}

TEST_F(SidebarViewTest, MoveDownAndGroupingActOnTheRegistryAsItIsThen)
{
    // Grouping the deck takes it out of the loose rows, so the moves below have a device in the
    // store that they must step over.
    const QUuid grouped = addGroup("Decks", "deck", {deck.id, QUuid::createUuid()});
    Q_UNUSED(grouped);
    RouterSidebar &view = makeSidebar();
    // Loose: Hub A, Hub B, Practice 10; the deck between them keeps its place.
    const auto act = [&](const QUuid &id, const QString &title) {
        for (const SidebarMenuItem &item : view.menuItems(view.model().deviceRow(id))) {
            if (item.title == title)
                item.action();
        }
        settle();
    };
    // The next loose device after Hub B is Practice 10, at store index 3. Hub B has to land behind
    // it; a step of one store index would only swap it with the grouped deck and leave the loose
    // order as it was.
    act(hubB.id, "Move Down");
    QStringList names;
    for (const RouterConnection &r : store->connections())
        names.append(r.name);
    EXPECT_EQ(names, (QStringList{"Hub A", "Deck 1", "Practice 10", "Hub B"}));
    EXPECT_EQ(undo.undoActionName(), "Reorder Devices");

    // Hub A's partners are Hub B and the simulated router: a submenu, counting Hub A too.
    const QList<SidebarMenuItem> items = view.menuItems(view.model().deviceRow(hubA.id));
    const auto with =
        std::find_if(items.cbegin(), items.cend(), [](const auto &i) { return i.title == "Group with"; });
    ASSERT_NE(with, items.cend());
    EXPECT_EQ(with->children.first().title, "All 3 routers");
    // Children 0 and 1 are the "All 3 routers" item and a separator, so 2 is the first single
    // partner. Choosing it makes a group of two, Hub A and that partner.
    with->children.at(2).action();
    settle();
    ASSERT_EQ(store->groups().groups().size(), 2);
    EXPECT_EQ(store->groups().groups().last().memberIDs.size(), 2);
    EXPECT_TRUE(SidebarTree::load().contains(store->groups().groups().last().id));

    // Member menu of a group of two says the group dissolves.
    const QUuid made = store->groups().groups().last().id;
    // Member rows of the new group are there because a group made this way starts open. The parent
    // is compared as well as the kind, since a device can have a member row in more than one
    // group.
    int memberRow = -1;
    for (int i = 0; i < view.model().rowCount(); ++i) {
        if (view.model().row(i).kind == SidebarModel::Kind::member && view.model().row(i).parent == made)
            memberRow = i;
    }
    ASSERT_GE(memberRow, 0);
    // With two members, taking either out would leave a group of one, which is why the title warns
    // of it.
    EXPECT_TRUE(SidebarMenus::titles(view.menuItems(memberRow)).contains("Remove from Group (dissolves it)"));
}

TEST_F(SidebarViewTest, DragMovesLooseDevicesAndGroups)
{
    const QUuid g1 = addGroup("One", "router", {});
    const QUuid g2 = addGroup("Two", "router", {});
    RouterSidebar &view = makeSidebar();
    SidebarModel &model = view.model();
    QMimeData *drag = model.mimeData({model.index(model.deviceRow(hubA.id))});
    // The row given is where the dragged one is to be inserted. Dropped just after Deck 1, Hub A
    // leaves index 0 and the order becomes Hub B, Deck 1, Hub A, Practice 10, which puts it at 2.
    model.dropMimeData(drag, Qt::MoveAction, model.deviceRow(deck.id) + 1, 0, {});
    // The caller owns what mimeData() returns, and dropMimeData() does not take it over.
    delete drag;
    settle();
    EXPECT_EQ(store->connections().at(2).id, hubA.id);
    int first = -1;
    // Unlike the scans that keep the last match, this one stops changing after the first, so it
    // finds group One.
    for (int i = 0; i < model.rowCount(); ++i)
        first = first < 0 && model.row(i).kind == SidebarModel::Kind::group ? i : first;
    drag = model.mimeData({model.index(first)});
    // Row -1 is Qt's way of saying that the drop fell on no place between rows. The group then
    // goes to the end, behind Two.
    model.dropMimeData(drag, Qt::MoveAction, -1, 0, {});
    delete drag;
    EXPECT_EQ(store->groups().groups().first().id, g2);
    EXPECT_EQ(store->groups().groups().last().id, g1);
}

TEST_F(SidebarViewTest, GroupClockAgreesAcrossMidnightAndBlanksWhenADeckStops)
{
    const RouterConnection deck2 = entry("Deck 2", RouterVendor::blackmagicHyperDeck, "10.0.0.4");
    store->setConnections({deck, deck2});
    const QUuid group = addGroup("Rack", "deck", {deck.id, deck2.id});
    RouterSidebar &view = makeSidebar();
    goOnline(deck.id);
    goOnline(deck2.id);
    // Both decks are online but neither has reported a timecode, so there is nothing to agree on.
    EXPECT_EQ(view.model().clockText(group), std::nullopt);
    // These two differ by a few frames across midnight. Subtracting the times of day would put
    // them almost 24 hours apart, so the comparison has to wrap round.
    report(deck.id, {{"transport.display timecode", "23:59:59:20"}});
    report(deck2.id, {{"transport.display timecode", "00:00:00:05"}});
    settle(1000);
    EXPECT_EQ(view.model().clockText(group), "00:00:00");
    // Deck 1 is still at 23:59:59:20, now more than three seconds away, which is too far for one
    // shared clock.
    report(deck2.id, {{"transport.display timecode", "00:00:03:00"}});
    settle(1000);
    EXPECT_EQ(view.model().clockText(group), std::nullopt);

    // Both running and agreeing, then one stands still: gone at the first tick 3 s after.
    report(deck.id, {{"transport.display timecode", "00:00:03:10"}});
    settle(1000);
    EXPECT_EQ(view.model().clockText(group), "00:00:03");
    // Deck 2 stands still at 00:00:03 from here; deck 1 keeps running within a second of it, so
    // only deck 2's age can blank the clock.
    qint64 ageWhenBlanked = -1;
    // Each pass reports a new frame for deck 1, 00:00:04:00 up to 00:00:04:05, so that its reading
    // stays fresh while deck 2's grows a second older. The loop ends with the first pass that
    // finds the clock blank.
    for (int frame = 0; frame < 6 && ageWhenBlanked < 0; ++frame) {
        report(deck.id, {{"transport.display timecode", QStringLiteral("00:00:04:0%1").arg(frame)}});
        settle(1000);
        // The age runs from deck 2's last reading to the fixture's clock, so it includes the
        // seconds settled before the loop began.
        if (!view.model().clockText(group))
            ageWhenBlanked = controllerOf(deck2.id).readout()->at().msecsTo(clock.now());
    }
    // The start value of -1 fails here too, so a clock that never blanks does not slip through.
    EXPECT_GE(ageWhenBlanked, 3000);
    // Checked a second and a flush apart, so it is seen within that of the tick that blanked it.
    EXPECT_LT(ageWhenBlanked, 4000 + 4 * RouterController::configFlushMs);
    // A recording member shows in the roster.
    report(deck.id, {{"transport.status", "record"}});
    int groupRow = -1;
    for (int i = 0; i < view.model().rowCount(); ++i)
        groupRow = view.model().row(i).kind == SidebarModel::Kind::group ? i : groupRow;
    EXPECT_EQ(view.model().groupView(groupRow).rosterPlain, "1 deck recording");
}

TEST_F(SidebarViewTest, HeaderCountsAndRevealOpensEveryGroupHoldingTheDevice)
{
    const QUuid g1 = addGroup("One", "router", {hubA.id, hubB.id});
    const QUuid g2 = addGroup("Two", "router", {hubA.id});
    RouterSidebar &view = makeSidebar();
    // There are four devices, but the simulator is left out, and Hub A counts once although both
    // groups hold it.
    EXPECT_EQ(view.model().counts().summary, "3 offline");
    goOnline(hubA.id);
    goOnline(hubB.id);
    goOnline(deck.id);
    EXPECT_EQ(view.model().counts().summary, "3 online");
    // A simulator online counts neither way: the text and what a screen reader hears agree.
    controllerOf(sim.id).connect();
    // The simulator takes some time to connect, so the loop gives it up to 20 steps of 100 ms and
    // stops as soon as it is there. The assertion after it tells a slow connection from a wrong
    // count.
    for (int i = 0; i < 20 && !controllerOf(sim.id).isConnected(); ++i)
        settle(100);
    ASSERT_TRUE(controllerOf(sim.id).isConnected());
    EXPECT_EQ(view.model().counts().summary, "3 online");
    int devicesHeader = 0;
    while (view.model().row(devicesHeader).kind != SidebarModel::Kind::devicesHeader)
        ++devicesHeader;
    EXPECT_EQ(view.model().index(devicesHeader).data(Qt::AccessibleDescriptionRole).toString(),
              "3 of 3 devices online");
    controllerOf(deck.id).disconnect();
    settle();
    // Two hubs are still online, but a device that is offline is what the summary names. A device
    // on its way up replaces the numbers altogether, as the next step shows.
    EXPECT_EQ(view.model().counts().summary, "1 offline");
    controllerOf(deck.id).connect();
    settle();
    EXPECT_EQ(view.model().counts().summary, "Connecting…");

    // The header's controls answer for themselves.
    auto *delegate = qobject_cast<SidebarDelegate *>(view.list().itemDelegate());
    int header = 0;
    while (view.model().row(header).kind != SidebarModel::Kind::devicesHeader)
        ++header;
    // The row's rectangle is passed in and the controls are placed from it, so a made-up one will
    // do and the view need not be shown. The points come from the same painting geometry, not from
    // fixed pixels.
    const QRect row(0, 0, 300, 30);
    const QPoint menuAt = SidebarPaint::menuRect(row).center().toPoint();
    const QModelIndex index = view.model().index(header);
    EXPECT_EQ(delegate->hitTest(row, index, menuAt), SidebarDelegate::Hit::devicesMenu);
    EXPECT_EQ(delegate->helpAt(row, index, menuAt), "Everything in this list, in one step — and one Undo");
    const QPoint offlineAt = SidebarPaint::offlineRect(row, view.model().counts(), true).center().toPoint();
    EXPECT_EQ(delegate->helpAt(row, index, offlineAt), "Show which devices are offline");

    store->setSelection(SidebarSelection::device(hubA.id));
    settle();
    EXPECT_TRUE(view.model().expanded().contains(g1));
    EXPECT_TRUE(view.model().expanded().contains(g2));
    // Opening a group to reveal a device changes the model only. Stored as well, it would look
    // like a choice of the user's and come back at the next start.
    EXPECT_FALSE(SidebarTree::load().contains(g1));

    // The offline sheet's reveal opens the device's groups and selects it.
    std::function<void(const RouterConnection &)> revealFromSheet;
    // The factory keeps the callback it is handed, so that the test can call it later in the
    // sheet's place.
    ViewServices::shared().offlineDevicesSheet = [&](ConnectionStore &, auto reveal, QWidget *parent) {
        revealFromSheet = reveal;
        return new QDialog(parent);
    };
    // The selection above opened this group, so the toggle closes it; otherwise the reveal would
    // have nothing to open.
    view.toggleExpansion(g1);
    view.presentOffline();
    EXPECT_EQ(view.sheet().identity(), "OfflineDevices");
    revealFromSheet(hubB);
    EXPECT_TRUE(view.model().expanded().contains(g1));
    EXPECT_EQ(store->selection(), SidebarSelection::device(hubB.id));
}

// A connecting device's badge pulses on the program's clock, a ring every 0.9 s; with motion
// reduced it stands still.
TEST_F(SidebarViewTest, AConnectingBadgePulsesOnTheClock)
{
    RouterSidebar &view = makeSidebar();
    view.show();
    controllerOf(deck.id).connect();
    settle();
    ASSERT_TRUE(controllerOf(deck.id).status().is<ConnectionStatus::Connecting>());
    QListView &list = view.list();
    const QRect row = list.visualRect(view.model().index(view.model().deviceRow(deck.id)));
    // Only the deck's row is grabbed, so a change elsewhere in the list cannot make two frames
    // differ.
    const auto frame = [&] { return list.viewport()->grab(row).toImage(); };
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "motion reduced" : "motion");
        AccessibilitySettings::shared().setReduceMotion(reduced);
        settle();
        // The two waits add up: 300 ms is a third of the 900 ms period, where the ring must look
        // different, and 600 ms more makes the whole period, where the picture must repeat
        // exactly. With motion reduced all three frames are the same.
        const QImage first = frame();
        settle(300);
        EXPECT_EQ(frame() != first, !reduced) << "a third of a period on";
        settle(600);
        EXPECT_EQ(frame(), first) << "a whole period on";
    }
    // The setting is shared by the whole process, so it is put back for the tests that follow.
    AccessibilitySettings::shared().setReduceMotion(false);
}

TEST_F(SidebarViewTest, CompactLayoutLeavesOutTheAddRow)
{
    // The window is declared before the sidebar so that it is destroyed after it. In the other
    // order the window would try to delete a child that lives on the stack.
    QWidget window;
    // Published before the sidebar is made, so its first set of rows already follows the compact
    // layout. Publishing again below changes a sidebar that is already up.
    EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
    RouterSidebar view(*store, &window);
    const auto hasAddRow = [&] {
        for (int i = 0; i < view.model().rowCount(); ++i) {
            if (view.model().row(i).kind == SidebarModel::Kind::addRow)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(hasAddRow());
    EnvScope::publish(&window, EnvKey::vtPhoneLayout, false);
    settle();
    EXPECT_TRUE(hasAddRow());
    // Without an add-device sheet the row is left out too.
    ViewServices::shared().addDeviceSheet = nullptr;
    // Replacing the service is a plain assignment, so the rows are rebuilt by hand to take it in.
    view.model().rebuild();
    EXPECT_FALSE(hasAddRow());
}

TEST_F(SidebarViewTest, IdentityActionsWorkTheRackOutAgainWhenChosen)
{
    RouterConnection deckA = entry("Deck A", RouterVendor::blackmagicHyperDeck, "10.0.0.1");
    RouterConnection deckB = entry("Deck B", RouterVendor::blackmagicHyperDeck, "10.0.0.2");
    deckA.hardwareID = "hyperdeck-uid:U1";
    deckB.hardwareID = "hyperdeck-uid:U2";
    store->setConnections({deckA, deckB});
    RouterSidebar &view = makeSidebar();
    goOnline(deckA.id);
    // Each entry is told that the other's unit answers at its address: U2 at Deck A, which expects
    // U1, and U1 at Deck B, which expects U2. Following the units is therefore a swap, which is
    // why the title speaks of 2 entries.
    store->noteHardwareID("hyperdeck-uid:U2", std::nullopt, deckA.id);
    store->noteHardwareID("hyperdeck-uid:U1", QStringLiteral("Deck One"), deckB.id);
    settle();
    const auto find = [&](const QString &title) {
        const QList<SidebarMenuItem> items = view.menuItems(view.model().deviceRow(deckA.id));
        const auto at =
            std::find_if(items.cbegin(), items.cend(), [&](const auto &i) { return i.title == title; });
        // Returns a copy, so an item found now can still be run after its list is gone and the
        // store has changed.
        return at == items.cend() ? std::optional<SidebarMenuItem>() : std::optional(*at);
    };
    const auto follow = find("Move to 10.0.0.2, Where Its Unit Answers (moves 2 entries)");
    ASSERT_TRUE(follow);
    EXPECT_TRUE(find("Accept the Answering Unit"));

    // The units move on before the click: the stale cycle writes nothing.
    store->noteHardwareID("hyperdeck-uid:U9", std::nullopt, deckB.id);
    // This item was made while the swap held. Now U9 answers at Deck B and nothing is known to
    // answer as U1, so the action has to work out the moves afresh instead of using those it was
    // built with.
    follow->action();
    EXPECT_EQ(store->connections().at(0).host, "10.0.0.1");

    store->noteHardwareID("hyperdeck-uid:U1", QStringLiteral("Deck One"), deckB.id);
    find("Move to 10.0.0.2, Where Its Unit Answers (moves 2 entries)")->action();
    EXPECT_EQ(store->connections().at(0).host, "10.0.0.2");
    EXPECT_EQ(store->connections().at(1).host, "10.0.0.1");
    EXPECT_EQ(undo.undoActionName(), "Follow the Units");
}

TEST_F(SidebarViewTest, MergeKeepsTheGroupedTwinAndEditSetsTheEditorTarget)
{
    // The spaces round this host are deliberate: it must still count as the same address as
    // Second's.
    RouterConnection first = entry("First", RouterVendor::blackmagicVideohub, " 10.0.0.9 ");
    RouterConnection second = entry("Second", RouterVendor::blackmagicVideohub, "10.0.0.9");
    RouterConnection other = entry("Other", RouterVendor::blackmagicVideohub, "10.0.0.10");
    store->setConnections({first, second, other});
    // Only Second is in a group, which makes it the twin to keep although First comes earlier in
    // the store.
    addGroup("Pair", "router", {second.id, other.id});
    RouterSidebar &view = makeSidebar();
    const QStringList titles = menu(first.id);
    EXPECT_TRUE(titles.contains("Merge Duplicates — Keep “Second”"));
    int memberRow = -1;
    // Member rows exist only while their group is open, so it is opened before the search.
    view.toggleExpansion(store->groups().groups().first().id);
    for (int i = 0; i < view.model().rowCount(); ++i) {
        if (view.model().row(i).kind == SidebarModel::Kind::member && view.model().row(i).id == second.id)
            memberRow = i;
    }
    ASSERT_GE(memberRow, 0);
    EXPECT_TRUE(SidebarMenus::titles(view.menuItems(memberRow)).contains("Merge Duplicates — Keep This One"));

    for (const SidebarMenuItem &item : view.menuItems(view.model().deviceRow(first.id))) {
        if (item.title == "Edit…")
            item.action();
    }
    ASSERT_TRUE(store->editorTarget());
    // The target can hold more than one kind of value, and std::get throws if it is not an
    // existing connection, so this checks the kind as well as the id.
    EXPECT_EQ(std::get<EditorTarget::Existing>(store->editorTarget()->value).connection.id, first.id);
}

TEST_F(SidebarViewTest, GroupMenusOfferOnlyTheMovesThatExist)
{
    const QUuid one = addGroup("One", "router", {});
    const QUuid two = addGroup("Two", "router", {});
    const QUuid three = addGroup("Three", "router", {});
    RouterSidebar &view = makeSidebar();
    const auto rowOf = [&](const QUuid &id) {
        for (int i = 0; i < view.model().rowCount(); ++i) {
            if (view.model().row(i).kind == SidebarModel::Kind::group && view.model().row(i).id == id)
                return i;
        }
        return -1;
    };
    // The first group cannot go up and the last cannot go down. The missing item takes no
    // separator with it, so both menus keep the same shape.
    EXPECT_EQ(SidebarMenus::titles(view.menuItems(rowOf(one))),
              (QStringList{"Rename…", "-", "Move Down", "-", "Delete…"}));
    EXPECT_EQ(SidebarMenus::titles(view.menuItems(rowOf(three))),
              (QStringList{"Rename…", "-", "Move Up", "-", "Delete…"}));
    for (const SidebarMenuItem &item : view.menuItems(rowOf(two))) {
        if (item.title == "Move Down")
            item.action();
    }
    // One step down takes Two past Three, giving One, Three, Two.
    EXPECT_EQ(store->groups().groups().last().id, two);
}

TEST_F(SidebarViewTest, DeviceNamesAreShownAsWritten)
{
    // A label counts as plain when it is marked so or holds nothing that reads as markup.
    const auto plain = [](const QMessageBox &shown) {
        // The search goes through all labels in the box, so the informative text is checked along
        // with the question.
        const QList<QLabel *> labels = shown.findChildren<QLabel *>();
        return std::all_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
        });
    };
    for (const QString &name : {QStringLiteral("A&B"), QStringLiteral("<b>x</b>")}) {
        RouterConnection named = entry(name, RouterVendor::blackmagicVideohub, "10.0.0.9");
        RouterConnection twin = entry("Twin", RouterVendor::blackmagicVideohub, "10.0.0.9");
        store->setConnections({twin, named});
        // A group left from the pass before would still name that pass's device, so the groups are
        // emptied first.
        store->groups().setGroups({});
        addGroup("Pair", "router", {named.id}); // the grouped twin is the one kept
        RouterSidebar &view = makeSidebar();
        // Built without a parent, so the test owns the menu and frees it at the end of each pass.
        std::unique_ptr<QMenu> built(
            SidebarMenus::build(view.menuItems(view.model().deviceRow(twin.id)), nullptr));
        const QString merge = QStringLiteral("Merge Duplicates — Keep “") + name + QStringLiteral("”");
        const QList<QAction *> actions = built->actions();
        const auto item = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction *action) {
            // In an action's text "&&" shows as one ampersand, so it is turned back before
            // comparing: "A&B" is held as "A&&B".
            return QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == merge;
        });
        ASSERT_NE(item, actions.cend()) << name.toStdString();
        // A single ampersand left in the name would make the letter after it a shortcut and vanish
        // from the title.
        EXPECT_TRUE(QKeySequence::mnemonic((*item)->text()).isEmpty()) << name.toStdString();

        view.askDelete(named);
        ASSERT_TRUE(box());
        EXPECT_TRUE(box()->text().contains(name));
        EXPECT_TRUE(plain(*box())) << name.toStdString();
        // Takes the confirmation down before the next name is tried.
        view.sheet().clear();
    }
}

// The Devices menu hangs from its button, by a click or by the keyboard's press, and never
// covers it; where the screen has no room below, it opens above.
TEST_F(SidebarViewTest, TheDevicesMenuOpensBesideItsButton)
{
    RouterSidebar &view = makeSidebar();
    view.resize(300, 500);
    view.show();
    settle();
    int header = 0;
    while (view.model().row(header).kind != SidebarModel::Kind::devicesHeader)
        ++header;
    const QModelIndex index = view.model().index(header);
    auto *delegate = qobject_cast<SidebarDelegate *>(view.list().itemDelegate());
    const QRectF local =
        delegate->controlRect(view.list().visualRect(index), index, SidebarDelegate::Hit::devicesMenu);
    // controlRect() answers in viewport coordinates, while a menu's geometry is in screen
    // coordinates, so the button is mapped before the two are compared.
    const QRect button(view.list().viewport()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "by the keyboard" : "by a click");
        if (byKey)
            view.activate(index, SidebarDelegate::Hit::devicesMenu);
        else
            QTest::mouseClick(view.list().viewport(), Qt::LeftButton, {}, local.center().toPoint());
        settle();
        // The menu has to be open without blocking, since the click or the key press must return
        // before it can be looked up here.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->geometry().intersects(button))
            << "the menu at " << menu->geometry().x() << "," << menu->geometry().y() << " covers its button";
        // QRect::bottom() is the last row of pixels inside the rectangle, so one more is the first
        // row below the button: the menu touches it without overlapping.
        EXPECT_EQ(menu->geometry().top(), button.bottom() + 1);
        // Closed before the next pass, or the lookup could find this menu again instead of the new
        // one.
        menu->close();
        settle();
    }

    const QRect room(0, 0, 800, 600);
    const QSize size(180, 40);
    struct Case {
        const char *what;
        QRect button;
        QPoint at;
    };
    // Below, the menu starts at 100 + 22 = 122. From 570 it would end at 570 + 22 + 40 = 632, past
    // 600, so it goes above at 570 - 40 = 530. At 700 it would reach 880, past 800, so it moves
    // left to 800 - 180 = 620.
    const Case cases[] = {
        {"room below", {200, 100, 22, 22}, {200, 122}},
        {"no room below", {200, 570, 22, 22}, {200, 530}},
        {"at the screen's right edge", {700, 100, 22, 22}, {620, 122}},
    };
    for (const Case &each : cases)
        EXPECT_EQ(SidebarMenus::besideButton(size, each.button, room), each.at) << each.what;
}
