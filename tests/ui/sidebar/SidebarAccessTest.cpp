/*
 * Drives the sidebar through Qt's accessibility interfaces: finds elements by role and name,
 * invokes their actions and checks what follows in the model, the store's selection, the saved
 * tree state and the sheet on show. The tests begin with three devices, not yet connected, and one
 * group holding one of them, with the sidebar already laid out and shown. An action is followed by
 * settle(), so that queued work is done before the result is read. An element whose name changes
 * with its state is looked up again after the change.
 */
#include "SidebarFixture.h"

#include <QAccessible>
#include <QListView>
#include <QMenu>

// The controls painted inside sidebar rows, found and pressed as assistive technology does.
class SidebarAccessTest : public SidebarFixture {
protected:
    // The base SetUp() comes first because it creates the store that the rest fills. The devices
    // go in before the group that refers to member.id, and the sidebar is built last, over
    // finished data.
    void SetUp() override
    {
        SidebarFixture::SetUp();
        hub = entry("Hub A", RouterVendor::blackmagicVideohub, "10.0.0.1");
        rig = entry("Stage Cameras", RouterVendor::viscaCamera, "10.1.2.1");
        // The second camera gives this entry heads to show beneath it, and so a caret; the hub has
        // none and serves as the opposite case.
        CameraEndpoint second;
        second.number = 2;
        second.host = QStringLiteral("10.1.2.2");
        rig.cameras.append(second);
        member = entry("Deck 2", RouterVendor::blackmagicHyperDeck, "10.0.0.4");
        store->setConnections({hub, rig, member});
        group = addGroup("Decks", "deck", {member.id});
        makeSidebar().show();
        settle();
    }

    QAccessibleInterface *list() const { return QAccessible::queryAccessibleInterface(&sidebar->list()); }

    // The first element under the list, rows and their controls, with that role and name.
    static QAccessibleInterface *find(QAccessibleInterface *in, QAccessible::Role role, const QString &name)
    {
        // Depth first, in child order: a child is compared before its own descendants, so a row
        // wins over a control inside it with the same role and name. Null children are skipped
        // rather than ending the search.
        for (int i = 0; i < in->childCount(); ++i) {
            QAccessibleInterface *each = in->child(i);
            if (!each)
                continue;
            if (each->role() == role && each->text(QAccessible::Name) == name)
                return each;
            if (QAccessibleInterface *inside = find(each, role, name))
                return inside;
        }
        // Absence is an ordinary result here: some tests expect nullptr to prove that a control
        // isn't offered.
        return nullptr;
    }
    QAccessibleInterface *find(QAccessible::Role role, const QString &name) const
    {
        return find(list(), role, name);
    }

    // The element must not be null, as it is dereferenced in the first check. ASSERT_TRUE needs a
    // function returning void, and a failure leaves only this helper; the calling test carries on
    // with its next statement.
    static void act(QAccessibleInterface *element, const QString &action)
    {
        ASSERT_TRUE(element->actionInterface());
        ASSERT_TRUE(element->actionInterface()->actionNames().contains(action));
        element->actionInterface()->doAction(action);
    }

    RouterConnection hub, rig, member;
    QUuid group;
};

TEST_F(SidebarAccessTest, CaretsAreDisclosureButtonsThatOpenAndCloseLikeAClick)
{
    ASSERT_EQ(find(QAccessible::Button, "Expand Hub A"), nullptr) << "a device without heads has no caret";
    // One caret belongs to a device and one to a group, and each is worked through a different
    // action name, so toggle and press are both exercised.
    const struct {
        QString name;
        QUuid id;
        QString action;
    } carets[] = {{"Stage Cameras", rig.id, QAccessibleActionInterface::toggleAction()},
                  {"Decks", group, QAccessibleActionInterface::pressAction()}};
    for (const auto &each : carets) {
        SCOPED_TRACE(each.name.toStdString());
        QAccessibleInterface *caret = find(QAccessible::Button, "Expand " + each.name);
        ASSERT_NE(caret, nullptr);
        EXPECT_EQ(caret->text(QAccessible::Value), "Collapsed");
        EXPECT_TRUE(caret->state().collapsed);
        // The caret's rectangle has to lie within its row's, both being in the same coordinates.
        EXPECT_TRUE(caret->parent()->rect().contains(caret->rect()));
        act(caret, each.action);
        settle();
        EXPECT_TRUE(sidebar->model().expanded().contains(each.id));
        // The open state must reach the saved tree as well as the live model.
        EXPECT_TRUE(SidebarTree::load().contains(each.id));

        // The name follows the state: "Expand Decks" becomes "Collapse Decks" once open, so the
        // caret has to be found anew under its new name.
        caret = find(QAccessible::Button, "Collapse " + each.name);
        ASSERT_NE(caret, nullptr);
        EXPECT_EQ(caret->text(QAccessible::Value), "Expanded");
        EXPECT_TRUE(caret->state().expanded);
        act(caret, each.action);
        settle();
        EXPECT_FALSE(sidebar->model().expanded().contains(each.id));
    }
}

TEST_F(SidebarAccessTest, RowsKeepTheirTextsAndAMemberSaysItSelectsTheDevice)
{
    // The model's row number doubles as the child index in the accessible list, and indexOfChild()
    // below checks the way back.
    const int hubRow = sidebar->model().deviceRow(hub.id);
    const QModelIndex hubIndex = sidebar->model().index(hubRow);
    QAccessibleInterface *row = list()->child(hubRow);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), hubIndex.data(Qt::AccessibleTextRole).toString());
    EXPECT_EQ(row->text(QAccessible::Description), hubIndex.data(Qt::AccessibleDescriptionRole).toString());
    EXPECT_EQ(list()->indexOfChild(row), hubRow);
    act(row, QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(store->selection(), SidebarSelection::device(hub.id));
    EXPECT_TRUE(row->state().selected);

    // The fixture saved an empty tree, so the group starts closed and is opened to reach its
    // member's row.
    act(find(QAccessible::Button, "Expand Decks"), QAccessibleActionInterface::pressAction());
    settle();
    QAccessibleInterface *deck = find(QAccessible::ListItem, "Deck 2, in Decks");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->text(QAccessible::Help), "Selects this device");
    EXPECT_EQ(deck->actionInterface()->localizedActionDescription(QAccessibleActionInterface::pressAction()),
              "Selects this device");
    // The hub is still selected from the earlier press, so this shows that the change below comes
    // from pressing the member.
    EXPECT_FALSE(deck->state().selected);
    act(deck, QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(store->selection(), SidebarSelection::device(member.id));
    EXPECT_TRUE(deck->state().selected);
}

TEST_F(SidebarAccessTest, HeaderOfflineCountAndDevicesMenuPressLikeAClick)
{
    // The three entries give "3 offline"; the Hyperdeck also sits in the group but counts once.
    QAccessibleInterface *offline = find(QAccessible::Button, sidebar->model().counts().summary);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->text(QAccessible::Name), "3 offline");
    EXPECT_EQ(offline->text(QAccessible::Description), "Shows which devices are offline");
    EXPECT_EQ(offline->text(QAccessible::Help), "Show which devices are offline");
    act(offline, QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(sidebar->sheet().identity(), "OfflineDevices");
    sidebar->sheet().clear();

    QAccessibleInterface *menu = find(QAccessible::ButtonMenu, "Devices menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(QAccessible::Help), "Everything in this list, in one step — and one Undo");
    // The lines below run while the menu is open, so showing it must not block until it closes.
    act(menu, QAccessibleActionInterface::showMenuAction());
    settle();
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().value(0)->text(), "Delete All Devices…");
    popup->close();
    settle();

    // Every device online: the count is text, and only the menu is left to press.
    for (const RouterConnection &each : {hub, rig, member})
        goOnline(each.id);
    // The summary is read afresh, so this looks for a button bearing the present text, not the old
    // "3 offline".
    EXPECT_EQ(find(QAccessible::Button, sidebar->model().counts().summary), nullptr);
    EXPECT_NE(find(QAccessible::ButtonMenu, "Devices menu"), nullptr);

    act(find(QAccessible::ListItem, "Add device"), QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(sidebar->sheet().identity(), "AddDevice");
}
