#include "StoreFiles.h"

#include "groups/DeviceGroupStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QUuid deckA = uuid("55555555-0000-4000-8000-00000000000A");
const QUuid deckB = uuid("55555555-0000-4000-8000-00000000000B");
const QUuid deckC = uuid("55555555-0000-4000-8000-00000000000C");

class DeviceGroupStoreTest : public ::testing::Test {
protected:
    DeviceGroupStore &open()
    {
        store_ = std::make_unique<DeviceGroupStore>(folder.file(QString()));
        store_->setUndoManager(&undo);
        return *store_;
    }

    QStringList groupNames() const
    {
        QStringList result;
        for (const DeviceGroup &group : store_->groups())
            result.append(group.name);
        return result;
    }

    QList<DeviceGroup> onDisk() const
    {
        QList<DeviceGroup> groups;
        for (const QJsonValue &value : folder.json(QStringLiteral("groups.json")).array())
            groups.append(DeviceGroup::fromJson(value.toObject()));
        return groups;
    }

    StoreFolder folder;
    UndoManager undo;
    std::unique_ptr<DeviceGroupStore> store_;
};

DeviceGroup group(const char *name, QList<QUuid> members)
{
    return DeviceGroup{QUuid::createUuid(), QString::fromUtf8(name), QStringLiteral("deck"), members};
}

TEST_F(DeviceGroupStoreTest, LoadsWithPerKeyDefaultsAndDropsSmallGroups)
{
    folder.put(
        QStringLiteral("groups.json"),
        R"([{"id":"66666666-0000-4000-8000-000000000001","memberIDs":["55555555-0000-4000-8000-00000000000A",
                    "55555555-0000-4000-8000-00000000000B","55555555-0000-4000-8000-00000000000A"]},
                   {"id":"66666666-0000-4000-8000-000000000002","name":"One","kindRaw":"deck","memberIDs":["nope"]}])");
    DeviceGroupStore &store = open();
    ASSERT_EQ(store.groups().size(), 1);
    EXPECT_EQ(store.groups()[0].name, QStringLiteral("Group"));
    EXPECT_EQ(store.groups()[0].kindRaw, QString());
    EXPECT_EQ(store.groups()[0].memberIDs, (QList<QUuid>{deckA, deckB}));
    EXPECT_EQ(onDisk(), store.groups());
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("groups.json")));
}

TEST_F(DeviceGroupStoreTest, AnElementThatIsNoObjectSetsTheFileAside)
{
    folder.put(QStringLiteral("groups.json"), R"(["rack"])");
    EXPECT_TRUE(open().groups().isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("groups.json.corrupt")));
}

TEST_F(DeviceGroupStoreTest, DissolvedGroupComesBackAtItsPositionAndRedoDissolvesAgain)
{
    DeviceGroupStore &store = open();
    const DeviceGroup first = group("First", {deckA, deckC});
    const DeviceGroup pair = group("Pair", {deckA, deckB});
    store.save(first);
    store.save(pair);
    store.save(group("Last", {deckB, deckC}));
    undo.removeAllActions();

    store.removeMember(deckB, pair.id);
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("First"), QStringLiteral("Last")}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove from Pair"));
    undo.undo();
    EXPECT_EQ(groupNames(),
              (QStringList{QStringLiteral("First"), QStringLiteral("Pair"), QStringLiteral("Last")}));
    EXPECT_EQ(store.group(pair.id), pair);
    EXPECT_EQ(onDisk(), store.groups());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Remove from Pair"));
    undo.redo();
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("First"), QStringLiteral("Last")}));
    undo.undo();
    EXPECT_EQ(store.group(pair.id), pair);
}

TEST_F(DeviceGroupStoreTest, EditsUndoAndRedoUnderTheirNames)
{
    DeviceGroupStore &store = open();
    const DeviceGroup trio = group("Trio", {deckA, deckB, deckC});
    store.save(trio);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Group Trio"));

    store.rename(trio.id, QStringLiteral("  Rack \n"));
    EXPECT_EQ(store.group(trio.id)->name, QStringLiteral("Rack"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Trio"));
    store.rename(trio.id, QStringLiteral("   "));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Trio"));

    store.reorder(trio.id, {deckC, deckA, deckB});
    store.reorder(trio.id, {deckC, deckA, deckA});
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Rack"));

    store.removeMember(deckA, trio.id);
    undo.undo();
    EXPECT_EQ(store.group(trio.id)->memberIDs, (QList<QUuid>{deckC, deckA, deckB}));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Remove from Rack"))
        << "named by the edit it makes again";

    undo.undo(); // reorder
    undo.undo(); // rename
    EXPECT_EQ(store.group(trio.id), trio);
    undo.redo();
    EXPECT_EQ(store.group(trio.id)->name, QStringLiteral("Rack"));
    undo.undo();
    undo.undo(); // the group itself
    EXPECT_TRUE(store.groups().isEmpty());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Group Trio"));
    undo.redo();
    EXPECT_EQ(store.group(trio.id), trio);
    EXPECT_EQ(onDisk(), store.groups());
}

TEST_F(DeviceGroupStoreTest, DeleteAndMoveUndoAfterTheListShrank)
{
    DeviceGroupStore &store = open();
    store.save(group("One", {deckA, deckB}));
    store.save(group("Two", {deckB, deckC}));
    const DeviceGroup three = group("Three", {deckA, deckC});
    store.save(three);
    store.move({2}, 0);
    EXPECT_EQ(groupNames(),
              (QStringList{QStringLiteral("Three"), QStringLiteral("One"), QStringLiteral("Two")}));
    undo.undo();
    EXPECT_EQ(groupNames(),
              (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    store.move({3}, 0);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Group Three"));

    store.remove(three.id);
    store.removeReferences(deckB);
    EXPECT_TRUE(store.groups().isEmpty());
    undo.undo();
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("Three")}));
}

TEST_F(DeviceGroupStoreTest, SuppressedEditsRegisterNothing)
{
    DeviceGroupStore &store = open();
    store.suppressUndoRegistration = true;
    const DeviceGroup pair = group("Pair", {deckA, deckB});
    store.save(pair);
    store.addMember(deckC, pair.id);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(onDisk().first().memberIDs.size(), 3);
}

TEST_F(DeviceGroupStoreTest, EvictKeepsUnknownKinds)
{
    DeviceGroupStore &store = open();
    DeviceGroup unknown = group("Unknown", {deckA, deckB});
    unknown.kindRaw = QStringLiteral("gadget");
    store.save(unknown);
    store.save(group("Decks", {deckA, deckB, deckC}));
    store.evict(deckA, DeviceKind::camera);
    EXPECT_EQ(store.groups()[0].memberIDs.size(), 2);
    EXPECT_EQ(store.groups()[1].memberIDs, (QList<QUuid>{deckB, deckC}));
}

RouterConnection device(QUuid id, RouterVendor vendor, const char *name)
{
    RouterConnection connection;
    connection.id = id;
    connection.vendor = vendor;
    connection.name = QString::fromUtf8(name);
    return connection;
}

TEST_F(DeviceGroupStoreTest, ConvertsLegacyRacksOnce)
{
    const QUuid rack = uuid("77777777-0000-4000-8000-000000000001");
    const QUuid smallRack = uuid("77777777-0000-4000-8000-000000000002");
    folder.put(QStringLiteral("deckgroups.json"),
               R"([{"id":"77777777-0000-4000-8000-000000000001","name":"Old name","deckIDs":[
                     "55555555-0000-4000-8000-00000000000A","55555555-0000-4000-8000-00000000000F","55555555-0000-4000-8000-00000000000B"]},
                   {"id":"77777777-0000-4000-8000-000000000002","deckIDs":["55555555-0000-4000-8000-00000000000C"]}])");
    const QList<RouterConnection> connections{device(deckA, RouterVendor::blackmagicHyperDeck, "A"),
                                              device(rack, RouterVendor::deckGroup, "Rack Left"),
                                              device(deckB, RouterVendor::blackmagicHyperDeck, "B"),
                                              device(smallRack, RouterVendor::deckGroup, "Small"),
                                              device(deckC, RouterVendor::blackmagicHyperDeck, "C")};
    DeviceGroupStore &store = open();
    EXPECT_EQ(store.migrateLegacyIfNeeded(connections), (QList<QUuid>{rack, smallRack}));
    ASSERT_EQ(store.groups().size(), 1);
    EXPECT_EQ(store.groups()[0],
              (DeviceGroup{rack, QStringLiteral("Rack Left"), QStringLiteral("deck"), {deckA, deckB}}));
    EXPECT_EQ(onDisk(), store.groups());
    EXPECT_TRUE(store.migrateLegacyIfNeeded(connections).isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("deckgroups.json")));
}

} // namespace
