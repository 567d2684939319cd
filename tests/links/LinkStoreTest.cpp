#include "../groups/StoreFiles.h"

#include "links/LinkStore.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QUuid storedSwitcher = uuid("88888888-0000-4000-8000-000000000001");
const QUuid storedRouter = uuid("88888888-0000-4000-8000-000000000002");
const QUuid storedRig = uuid("88888888-0000-4000-8000-000000000003");

DeviceLink storedLink(DeviceLink::Trigger trigger, DeviceLink::Action action)
{
    DeviceLink l;
    l.trigger = trigger;
    l.action = action;
    return l;
}

class LinkStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.file(QStringLiteral("links.json")); }
    StoreFolder folder;
};

TEST_F(LinkStoreTest, LoadsTheFileForm)
{
    folder.put(QStringLiteral("links.json"),
               R"([{"id":"99999999-0000-4000-8000-000000000001","name":"Tally","isEnabled":false,
                    "trigger":{"switcherPreview":{"device":"88888888-0000-4000-8000-000000000001"}},
                    "action":{"cameraTallyPreview":{"rig":"88888888-0000-4000-8000-000000000003"}},
                    "mapping":{"3":2,"-1":7},"passesThroughUnmapped":true,"outputs":{}}])");
    LinkStore store(path());
    ASSERT_EQ(store.links().size(), 1);
    const DeviceLink &loaded = store.links()[0];
    EXPECT_FALSE(loaded.isEnabled);
    EXPECT_EQ(loaded.trigger, DeviceLink::Trigger(DeviceLink::SwitcherPreview{storedSwitcher}));
    EXPECT_EQ(loaded.mapping, (QMap<qint64, qint64>{{3, 2}, {-1, 7}}));
    EXPECT_EQ(loaded.outputs, (QMap<qint64, qint64>{}));
}

TEST_F(LinkStoreTest, ALinkWithoutPassThroughSetsTheFileAside)
{
    folder.put(QStringLiteral("links.json"),
               R"([{"id":"99999999-0000-4000-8000-000000000001","name":"x","isEnabled":true,
                    "trigger":{"switcherPreview":{"device":"88888888-0000-4000-8000-000000000001"}},
                    "action":{"cameraTallyPreview":{"rig":"88888888-0000-4000-8000-000000000003"}},"mapping":{}}])");
    LinkStore store(path());
    EXPECT_TRUE(store.links().isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("links.json.corrupt")));
    folder.put(QStringLiteral("links.json"), "[]");
    EXPECT_TRUE(LinkStore(path()).links().isEmpty());
    EXPECT_TRUE(folder.exists(QStringLiteral("links.json")));
}

TEST_F(LinkStoreTest, ChangesRoundTripAndReferencesGoWithTheirDevice)
{
    LinkStore store(path());
    QSignalSpy changed(&store, &LinkStore::changed);
    DeviceLink route = storedLink(DeviceLink::ControllerSelection{QUuid::createUuid()},
                                  DeviceLink::Route{storedRouter, 2, 0});
    const DeviceLink tally =
        storedLink(DeviceLink::SwitcherProgram{storedSwitcher}, DeviceLink::CameraTallyProgram{storedRig});
    const DeviceLink select = storedLink(DeviceLink::SwitcherPreview{QUuid::createUuid()},
                                         DeviceLink::SelectOnController{QUuid::createUuid()});
    store.save(route);
    store.save(tally);
    store.save(select);
    route.name = QStringLiteral("Renamed");
    store.save(route);
    EXPECT_EQ(LinkStore(path()).links(), (QList<DeviceLink>{route, tally, select}));
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("links.json")));

    store.setLinks(store.links());
    EXPECT_EQ(changed.count(), 4);
    store.removeReferences(storedRouter);
    store.removeReferences(storedSwitcher);
    EXPECT_EQ(LinkStore(path()).links(), (QList<DeviceLink>{select}));
    store.remove(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 7);
    store.remove(select.id);
    EXPECT_TRUE(folder.json(QStringLiteral("links.json")).array().isEmpty());
}

} // namespace
