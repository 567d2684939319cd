/*
 * Checks which sidebar parents are remembered as open, and that the stored set and an open sidebar
 * agree. The first test puts raw values under the settings key and reads them through
 * SidebarTree::load, then goes the other way with save and expand. The second drives a
 * RouterSidebar and compares its model's set with the stored one after a new group, repeated
 * toggles and a closed sheet.
 */
#include "SidebarFixture.h"

#include "core/Preferences.h"

#include <QSettings>

class SidebarTreeTest : public SidebarFixture { };

TEST_F(SidebarTreeTest, StoredValueReadsLeniently)
{
    const QUuid id = QUuid::createUuid();
    const QString key = QStringLiteral("sidebarExpandedParents");
    // A string list loads entry by entry: the bad string is dropped, and an id listed twice gives
    // one member. A bare string, or a list holding a number, loads as an empty set.
    const struct {
        QVariant stored;
        QSet<QUuid> loaded;
    } cases[] = {
        {QStringList{"not a uuid", id.toString(QUuid::WithoutBraces)}, {id}},
        {QStringList{id.toString(QUuid::WithoutBraces).toLower(), id.toString(QUuid::WithoutBraces)}, {id}},
        {id.toString(QUuid::WithoutBraces), {}},
        {QVariantList{id.toString(QUuid::WithoutBraces), 3}, {}},
        {QStringList{}, {}},
        {QVariant(), {}},
    };
    for (const auto &c : cases) {
        // An invalid QVariant stands for a missing key, so what the case before stored has to be
        // removed.
        if (c.stored.isValid())
            Preferences::settings()->setValue(key, c.stored);
        else
            Preferences::settings()->remove(key);
        EXPECT_EQ(SidebarTree::load(), c.loaded) << qPrintable(c.stored.toString());
    }

    // Written back upper case, and an empty set stays an array.
    SidebarTree::save({id});
    EXPECT_EQ(Preferences::settings()->value(key).toStringList(),
              QStringList{id.toString(QUuid::WithoutBraces).toUpper()});
    SidebarTree::expand(id);
    EXPECT_EQ(SidebarTree::load(), QSet<QUuid>{id});
    SidebarTree::save({});
    EXPECT_TRUE(Preferences::settings()->contains(key));
    EXPECT_TRUE(SidebarTree::load().isEmpty());
}

TEST_F(SidebarTreeTest, CaretsNewGroupsAndTheAddSheetShareTheOpenSet)
{
    const RouterConnection a = entry("Hub A", RouterVendor::blackmagicVideohub, "10.0.0.1");
    const RouterConnection b = entry("Hub B", RouterVendor::blackmagicVideohub, "10.0.0.2");
    const RouterConnection c = entry("Hub C", RouterVendor::blackmagicVideohub, "10.0.0.3");
    store->setConnections({a, b, c});
    const QUuid existing = addGroup("Old", "router", {});
    RouterSidebar &view = makeSidebar();

    view.newGroup(a, {b});
    ASSERT_EQ(store->groups().groups().size(), 2);
    const QUuid made = store->groups().groups().last().id;
    EXPECT_TRUE(view.model().expanded().contains(made));
    EXPECT_TRUE(SidebarTree::load().contains(made));

    // A new group starts open, so three toggles leave it closed, and the stored set must follow.
    view.toggleExpansion(made);
    view.toggleExpansion(made);
    view.toggleExpansion(made);
    EXPECT_FALSE(SidebarTree::load().contains(made));

    // The add-device flow stores a group while its sheet is up; closing the sheet opens it here.
    ViewServices::shared().addDeviceSheet = [&](ConnectionStore &, QWidget *parent) {
        SidebarTree::expand(existing);
        return new QDialog(parent);
    };
    view.presentAddDevice();
    ASSERT_TRUE(view.sheet().isPresented());
    // The stored set has already changed here; the model takes it up only once the sheet closes.
    EXPECT_FALSE(view.model().expanded().contains(existing));
    view.sheet().dialog()->reject();
    settle();
    EXPECT_TRUE(view.model().expanded().contains(existing));
}
