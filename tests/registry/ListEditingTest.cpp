#include "AnsweringDriver.h"
#include "RegistryFixture.h"

#include "control/RouterController.h"

#include "core/Json.h"
#include "core/TransferSecrets.h"

namespace {

// Data a device keeps in every per-device store, so that a removal has something to take.
struct KeptData {
    SubPanel panel{QUuid::createUuid(), QStringLiteral("Cameras"), {1, 2}, {3}};
    Salvo salvo{QUuid::createUuid(), QStringLiteral("Show"), {Route{0, 1, 2}}, std::nullopt, std::nullopt};
    CustomCommand command;
    MultiViewPreset preset;
};

void fill(ConnectionStore &store, const QUuid &device, const KeptData &data)
{
    store.panelStore().upsert(data.panel, device);
    store.panelStore().setActiveID(data.panel.id, device);
    store.salvoStore().add(data.salvo, device);
    store.labels().set(QStringLiteral("Camera 1"), PortKind::source, 0, device);
    store.commandStore().save(data.command, device);
    MultiViewPreset preset = data.preset;
    preset.name = QStringLiteral("Wall");
    store.multiViewPresets().save(preset, device);
    store.cameraPresets().rename(CameraPreset{1, QString()}, QStringLiteral("Wide"), device, 4);
    (void)TransferSecrets::setPassword(QStringLiteral("secret"), device, TransferSecrets::Vault::pjlink);
}

} // namespace

using ListEditingTest = RegistryFixture;

TEST_F(ListEditingTest, AddRenameAndRemoveAreUndoneAndRedone)
{
    ConnectionStore &store = openThree();
    RouterConnection added = router();
    added.name = QStringLiteral("Second Router");
    added.host = QStringLiteral("10.0.0.9");
    store.add(added, {.select = true, .at = 1});
    EXPECT_EQ(names(), (QList<QString>{"Studio Router", "Second Router", "Deck A", "Practice"}));
    EXPECT_EQ(store.selection(), SidebarSelection::device(added.id));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Second Router"));

    undo.undo();
    EXPECT_EQ(savedList(), three);
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Add Second Router"));
    undo.redo();
    EXPECT_EQ(names(), (QList<QString>{"Studio Router", "Second Router", "Deck A", "Practice"}));
    EXPECT_EQ(savedList().size(), 4);

    store.rename(three[0].id, QStringLiteral("  Main Router\t"));
    EXPECT_EQ(store.connections().first().name, QStringLiteral("Main Router"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Studio Router"));
    undo.undo();
    EXPECT_EQ(store.connections().first().name, QStringLiteral("Studio Router"));
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Rename Studio Router"));
    undo.redo();
    EXPECT_EQ(savedList().first().name, QStringLiteral("Main Router"));
}

TEST_F(ListEditingTest, RefusedRenamesChangeAndRegisterNothing)
{
    ConnectionStore &store = openThree();
    for (const QString &name :
         {QStringLiteral(" \t"), QStringLiteral("Studio Router"), QStringLiteral("Deck A")}) {
        store.rename(three[0].id, name);
        EXPECT_EQ(store.connections(), three);
        EXPECT_FALSE(undo.canUndo());
    }
    store.rename(QUuid::createUuid(), QStringLiteral("Nobody"));
    EXPECT_EQ(store.connections(), three);
}

TEST_F(ListEditingTest, AddWithoutPersistingShowsButNeverSavesNorUndoes)
{
    ConnectionStore &store = openThree();
    const QByteArray before = bytes(QStringLiteral("connections.json"));
    RouterConnection temporary = router();
    store.add(temporary, {.persist = false, .at = -1});
    EXPECT_EQ(store.connections().last().id, temporary.id);
    EXPECT_TRUE(store.ephemeralIDs().contains(temporary.id));
    EXPECT_EQ(bytes(QStringLiteral("connections.json")), before);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ListEditingTest, NewDecksGetTheNextFreeDeckID)
{
    ConnectionStore &store = openThree();
    RouterConnection second = deck();
    second.deckID.reset();
    RouterConnection third = deck();
    third.deckID.reset();
    RouterConnection matrix = router();
    store.add({second, third, matrix}, ConnectionStore::SelectAdded::no);
    EXPECT_EQ(store.connections().at(3).deckID, 2);
    EXPECT_EQ(store.connections().at(4).deckID, 3);
    EXPECT_EQ(store.connections().at(5).deckID, std::nullopt);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add 3 Devices"));
    undo.undo();
    EXPECT_EQ(store.connections(), three);
}

TEST_F(ListEditingTest, RemovalTakesEverythingAndUndoBringsBackWhatTheSnapshotHolds)
{
    ConnectionStore &store = openThree();
    const QUuid id = three[1].id;
    const KeptData data;
    fill(store, id, data);
    DeviceGroup pair{
        QUuid::createUuid(), QStringLiteral("Decks"), QStringLiteral("deck"), {id, QUuid::createUuid()}};
    store.groups().save(pair);
    store.setSelection(SidebarSelection::device(id));
    const QString key = Json::uuidText(id);
    const PanelStore::PanelMap panelsBefore = std::as_const(store.panelStore()).panels();
    const SalvoStore::Map salvosBefore = store.salvoStore().byConnection();
    const LabelStore::Map labelsBefore = std::as_const(store.labels()).byConnection();
    const CommandStore::Map commandsBefore = store.commandStore().byConnection();
    const QList<MultiViewPreset> presetsBefore = store.multiViewPresets().presets(id);

    store.remove(three[1]);
    EXPECT_EQ(names(), (QList<QString>{"Studio Router", "Practice"}));
    EXPECT_EQ(store.selection(), SidebarSelection::device(three[0].id));
    EXPECT_FALSE(std::as_const(store.panelStore()).panels().contains(key));
    EXPECT_FALSE(store.salvoStore().byConnection().contains(key));
    EXPECT_FALSE(std::as_const(store.labels()).byConnection().contains(key));
    EXPECT_FALSE(store.commandStore().byConnection().contains(key));
    EXPECT_TRUE(store.multiViewPresets().presets(id).isEmpty());
    EXPECT_FALSE(store.groups().group(pair.id));
    EXPECT_TRUE(secrets.items().empty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Deck A"));

    undo.undo();
    EXPECT_EQ(store.connections(), three);
    EXPECT_EQ(savedList(), three);
    EXPECT_EQ(store.selection(), SidebarSelection::device(id));
    EXPECT_EQ(std::as_const(store.panelStore()).panels(), panelsBefore);
    EXPECT_EQ(std::as_const(store.panelStore()).activeID(id), data.panel.id);
    EXPECT_EQ(store.salvoStore().byConnection(), salvosBefore);
    EXPECT_EQ(std::as_const(store.labels()).byConnection(), labelsBefore);
    EXPECT_EQ(store.commandStore().byConnection(), commandsBefore);
    EXPECT_EQ(store.multiViewPresets().presets(id), presetsBefore);
    EXPECT_EQ(store.groups().group(pair.id), pair);
    EXPECT_EQ(store.cameraPresets().presets(id, 4), CameraPreset::defaults(4));
    EXPECT_TRUE(secrets.items().empty());

    undo.redo();
    EXPECT_EQ(store.connections().size(), 2);
    undo.undo();
    EXPECT_EQ(store.connections(), three);
}

TEST_F(ListEditingTest, RemovingSeveralIsOneStepThatRestoresTheOrder)
{
    ConnectionStore &store = openThree();
    RouterConnection fourth = router();
    fourth.name = QStringLiteral("Fourth");
    store.add(fourth);
    undo.removeAllActions();
    const QList<RouterConnection> before = store.connections();

    store.remove(QList<RouterConnection>{before[1], before[2]});
    EXPECT_EQ(names(), (QList<QString>{"Studio Router", "Fourth"}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete 2 Devices"));
    undo.undo();
    EXPECT_EQ(store.connections(), before);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ListEditingTest, UndoBringsAGroupBackAsItWasAtTheDeletion)
{
    ConnectionStore &store = openThree();
    const DeviceGroup all{QUuid::createUuid(),
                          QStringLiteral("All"),
                          QStringLiteral("router"),
                          {three[0].id, three[1].id, three[2].id}};
    store.groups().save(all);
    store.remove(three[1]);
    ASSERT_TRUE(store.groups().group(all.id));
    EXPECT_EQ(store.groups().group(all.id)->memberIDs, (QList<QUuid>{three[0].id, three[2].id}));
    // Renamed after the deletion, outside the undo history.
    store.groups().suppressUndoRegistration = true;
    store.groups().rename(all.id, QStringLiteral("Renamed"));
    store.groups().suppressUndoRegistration = false;

    undo.undo();
    EXPECT_EQ(store.connections(), three);
    EXPECT_EQ(store.groups().group(all.id), all);
}

TEST_F(ListEditingTest, EverythingDeletableLeavesTheCaptureCardsOut)
{
    RouterConnection cardA = router();
    cardA.vendor = RouterVendor::blackmagicCapture;
    RouterConnection cardB = cardA;
    cardB.id = QUuid::createUuid();
    openThree();
    const QList<RouterConnection> list{cardA, three[0], cardB, three[1], three[2]};
    EXPECT_EQ(ConnectionStore::everythingDeletable(list), three);
}

TEST_F(ListEditingTest, UndoingARemovalOfAnEntryAddedAgainChangesNothing)
{
    ConnectionStore &store = openThree();
    store.remove(three[2]);
    store.add(three[2], {.persist = false, .at = 0});
    undo.undo();
    EXPECT_EQ(store.connections().size(), 3);
    EXPECT_EQ(store.connections().first().id, three[2].id);
}

TEST_F(ListEditingTest, UpdateOfTheDeckIDAloneGoesToItsOwnEditElseReplacesTheRecord)
{
    AnsweringDriver::install();
    ConnectionStore &store = openThree();
    RouterConnection moved = three[0];
    moved.host = QStringLiteral("10.0.0.5");
    store.update(moved);
    EXPECT_EQ(store.connections().first(), moved);
    EXPECT_EQ(savedList().first(), moved);
    EXPECT_FALSE(undo.canUndo());

    RouterConnection unnumbered = three[1];
    unnumbered.deckID.reset();
    store.update(unnumbered);
    EXPECT_EQ(store.connections().at(1).deckID, 1);

    // A new deck number alone is renumbering, not an edit of the device: its session stays.
    AnsweringDriver::answering = {three[1].host};
    RouterController *live = store.controller(three[1]);
    live->connect();
    ASSERT_TRUE(live->isConnected());
    RouterConnection renumbered = three[1];
    renumbered.deckID = 5;
    store.update(renumbered);
    EXPECT_EQ(savedList().at(1).deckID, 5);
    EXPECT_EQ(store.existingController(three[1].id), live);
    EXPECT_TRUE(live->isConnected());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Deck ID"));
    undo.undo();
    EXPECT_EQ(store.connections().at(1).deckID, 1);
}

TEST_F(ListEditingTest, UpdateToAnotherKindLeavesTheGroupsOfTheOldKind)
{
    ConnectionStore &store = openThree();
    const QUuid otherDeck = QUuid::createUuid();
    const DeviceGroup decks{
        QUuid::createUuid(), QStringLiteral("Decks"), QStringLiteral("deck"), {three[1].id, otherDeck}};
    const DeviceGroup mixed{QUuid::createUuid(),
                            QStringLiteral("Routers"),
                            QStringLiteral("router"),
                            {three[0].id, three[1].id, QUuid::createUuid()}};
    store.groups().setGroups({decks, mixed});

    RouterConnection becameRouter = three[1];
    becameRouter.vendor = RouterVendor::blackmagicVideohub;
    becameRouter.deckID.reset();
    store.update(becameRouter);
    EXPECT_FALSE(store.groups().group(decks.id));
    EXPECT_EQ(store.groups().group(mixed.id), mixed);
}

TEST_F(ListEditingTest, DefaultNamesTakeTheFirstFreeNumberAndCameraCountsAreClamped)
{
    ConnectionStore &store = openThree();
    RouterConnection one = deck();
    one.name = QStringLiteral("HyperDeck 01");
    RouterConnection two = deck();
    two.name = QStringLiteral("HyperDeck 02");
    store.add({one, two}, ConnectionStore::SelectAdded::no);
    EXPECT_EQ(store.defaultName(RouterVendor::blackmagicHyperDeck), QStringLiteral("HyperDeck 03"));
    store.remove(store.connections().at(3));
    EXPECT_EQ(store.defaultName(RouterVendor::blackmagicHyperDeck), QStringLiteral("HyperDeck 01"));

    const QUuid id = three[0].id;
    store.setControllerCameraCount(12, id);
    EXPECT_EQ(store.connections().first().controllerCameraCountRaw, std::nullopt);
    store.setControllerCameraCount(0, id);
    EXPECT_EQ(store.connections().first().controllerCameraCountRaw, 1);
    store.setControllerCameraCount(500, id);
    EXPECT_EQ(savedList().first().controllerCameraCountRaw, 200);
}

TEST_F(ListEditingTest, UpdateReconnectsOnlyAConnectedDeviceThroughAFreshController)
{
    AnsweringDriver::install();
    ConnectionStore &store = openThree();
    AnsweringDriver::answering = {three[0].host};
    RouterController *old = store.controller(three[0]);
    old->connect();
    ASSERT_TRUE(old->isConnected());
    store.controller(three[1]);

    store.update(three[0]);
    RouterController *fresh = store.existingController(three[0].id);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->isConnected());
    store.update(three[1]);
    EXPECT_EQ(store.existingController(three[1].id), nullptr);
}
