/*
 * Drives the router editor's model through adding, saving, batch entry and type changes, and
 * checks what reaches the connection store, the keyring and the list file. Input goes in through
 * the model's setters, which change a draft record; add(), addAnother() or save() then commits
 * that draft to the fixture's store. Batch tests also share an AddDeviceFlow, which remembers the
 * committed records and seeds the next entry. Signal spies are attached after the setup whose
 * signals should not count, so the order of the lines in a test matters.
 */
#include "EditorFixture.h"

#include "core/TransferSecrets.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/adddevice/ReceiptLines.h"

#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"
#include "ui/editor/EditorRules.h"

#include <QCoreApplication>
#include <QSignalSpy>

using V = RouterVendor;
using Vault = TransferSecrets::Vault;

namespace {

// Extends the shared fixture with a view of the list as written to disk, for checks that the
// in-memory store cannot answer.
class EditorSave : public EditorFixture {
protected:
    // Reads the raw bytes rather than parsed records, so a search finds text under any key. A file
    // that cannot be opened reads as an empty array.
    QByteArray listFile() const
    {
        QFile file(folder.filePath(QStringLiteral("connections.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(EditorSave, ANewDeviceTakesTheDefaultNameAndIsAppendedSelectedNotConnected)
{
    // A record already in the store makes the position visible: the new one has to turn up at
    // last(), behind this one.
    saved(QStringLiteral("Before"), V::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    auto model = newEditor(V::blackmagicVideohub);
    EXPECT_EQ(model->draft().name, store->defaultName(V::blackmagicVideohub));
    EXPECT_TRUE(model->view().addressFocused);
    model->setHost(QStringLiteral("tcp://10.0.0.7:9991/path"));
    QSignalSpy dismissed(model.get(), &RouterEditorModel::dismissRequested);
    ASSERT_TRUE(model->add());
    ASSERT_EQ(store->connections().size(), 2);
    const RouterConnection added = store->connections().last();
    EXPECT_EQ(added.host, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(added.port, 9991);
    EXPECT_EQ(store->selectedConnectionID(), added.id);
    EXPECT_EQ(dismissed.count(), 1);
    // A controller need not exist for an added device. Either no controller or a disconnected one
    // counts as not connected, hence the null check before the status is read.
    const RouterController *controller = store->existingController(added.id);
    EXPECT_TRUE(!controller || controller->status().is<ConnectionStatus::Disconnected>());
}

TEST_F(EditorSave, ASavedRecordUnchangedWritesNothing)
{
    const RouterConnection hub =
        saved(QStringLiteral("Hub"), V::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    auto model = editorOf(hub);
    // Attached after saved() has put the record in the store, so a count of 0 speaks for the save
    // below and not for the setup.
    QSignalSpy changes(store.get(), &ConnectionStore::connectionsChanged);
    ASSERT_TRUE(model->save(false));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(EditorSave, APasswordOnlyChangeUpdatesAndStaysOutOfTheList)
{
    const RouterConnection projector =
        saved(QStringLiteral("Projector"), V::pjlinkProjector, QStringLiteral("10.0.0.5"), 4352);
    auto model = editorOf(projector);
    model->setPassword(Vault::pjlink, QStringLiteral("s3cret-pj"));
    QSignalSpy changes(store.get(), &ConnectionStore::connectionsChanged);
    ASSERT_TRUE(model->save(false));
    // The password is not part of the list, yet the store still announces the change, and does so
    // once.
    EXPECT_EQ(changes.count(), 1);
    // The keyring entry is found by the record's id together with the vault, so the id must stay
    // the same across the save.
    EXPECT_EQ(TransferSecrets::password(projector.id, Vault::pjlink), QStringLiteral("s3cret-pj"));
    EXPECT_FALSE(listFile().contains("s3cret-pj"));

    // Opened again, the editor reads the stored password; saving it unchanged writes nothing.
    auto again = editorOf(store->connections().first());
    EXPECT_EQ(again->view().pjlinkPassword, QStringLiteral("s3cret-pj"));
    // The spy still holds the one signal of the first save. Without clearing it the count below
    // would be 1 even if nothing was written.
    changes.clear();
    ASSERT_TRUE(again->save(false));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(EditorSave, ARefusingKeyringKeepsTheEditorOpenAndWritesNothing)
{
    auto model = newEditor(V::pjlinkProjector);
    model->setHost(QStringLiteral("10.0.0.5"));
    model->setPassword(Vault::pjlink, QStringLiteral("pw"));
    // The keyring stops answering after the password was typed and before add(), so the refusal
    // comes at the commit itself.
    secrets.setAvailable(false);
    QSignalSpy dismissed(model.get(), &RouterEditorModel::dismissRequested);
    // The result is kept because it carries both the outcome and the error text, and the view has
    // to show that same text.
    const auto result = model->add();
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_EQ(model->view().saveError, result.error());
    // A refused password must not leave its record behind: the store stays empty, and the form
    // stays open so that the entry can be tried again.
    EXPECT_TRUE(store->connections().isEmpty());
    EXPECT_EQ(dismissed.count(), 0);
}

TEST_F(EditorSave, ASimulatorIsInsertedInOrderAndConnected)
{
    // Zulu goes in first so that plain appending would leave it in front. Alpha being first()
    // afterwards shows that the new simulator was placed by name.
    RouterConnection zulu = device(QStringLiteral("Zulu"), V::simulator);
    store->add(zulu);
    auto model = newEditor(V::simulator);
    model->setName(QStringLiteral("Alpha"));
    ASSERT_TRUE(model->add());
    ASSERT_EQ(store->connections().size(), 2);
    EXPECT_EQ(store->connections().first().name, QStringLiteral("Alpha"));
    RouterController *controller = store->existingController(store->connections().first().id);
    ASSERT_TRUE(controller);
    // Gives queued work a turn before the status is read. Any status but Disconnected will do
    // here, since connecting may still be under way.
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->status().is<ConnectionStatus::Disconnected>());
}

// The form promises that a simulator runs in memory: one of every type it can make one of is
// added without an address and connects. A deck group is a saved row of an older version, never a
// device, so the form has no simulator of it to offer.
TEST_F(EditorSave, ASimulatorOfEveryTypeConnectsWithoutAnAddress)
{
    DriverRegistry::registerAll();
    for (const RouterVendor type : RouterVendors::allCases()) {
        if (type == V::deckGroup)
            continue;
        // Puts the type's raw value into each failure message; otherwise a failure in this loop
        // would not tell which type it belongs to.
        SCOPED_TRACE(RouterVendors::rawValue(type).toStdString());
        auto model = newEditor(type);
        model->setSimulator(true);
        ASSERT_TRUE(model->add());
        // The store is emptied at the end of each turn, so first() is the record just added.
        const RouterConnection added = store->connections().first();
        // A simulator's record has the vendor simulator and keeps the imitated type apart. The
        // effective type is compared because the vendor alone would be the same in each turn.
        ASSERT_EQ(EditorRules::effectiveType(added), type);
        ASSERT_TRUE(added.host.isEmpty());
        RouterController *controller = store->existingController(added.id);
        ASSERT_TRUE(controller);
        // Connecting takes several steps of timers and events, so the test's clock and the event
        // loop are moved on in turn. The loop ends at the first connected state or after 20 turns,
        // which is 20 × 500 = 10000 on the clock, so a simulator that never connects fails the
        // test instead of hanging it.
        for (int turn = 0; turn < 20 && !controller->isConnected(); ++turn) {
            clock.advance(500);
            QCoreApplication::processEvents();
        }
        // The pointer is null unless the status is Failed. In that case the driver's own message
        // is printed in place of the general one.
        const auto *failed = std::get_if<ConnectionStatus::Failed>(&controller->status().value);
        EXPECT_TRUE(controller->isConnected()) << (failed ? failed->message.toStdString() : "not connected");
        // Leaves the store empty for the next type, and the event turn after it delivers what the
        // removal has queued.
        store->remove(added);
        QCoreApplication::processEvents();
    }
}

TEST_F(EditorSave, AddAnotherReseedsTheFormAndRecordsTheFlow)
{
    // Declared before the model, which is handed a pointer to it. Locals are destroyed in reverse
    // order, so the flow outlives the model.
    AddDeviceFlow flow;
    AddDeviceSeed seed;
    seed.draft = RouterEditorModel::freshRecord(V::blackmagicHyperDeck);
    std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forSeed(
        *store, seed, &flow, [] {}, [] {}, nullptr));
    model->startUp();
    model->setHost(QStringLiteral("192.168.10.21"));
    model->setPort(9994);
    // Read before addAnother(), which replaces the draft by a fresh one with a new id.
    const QUuid first = model->draft().id;
    ASSERT_TRUE(model->addAnother());
    EXPECT_EQ(flow.added(), QList<QUuid>{first});
    EXPECT_NE(model->draft().id, first);
    EXPECT_EQ(model->draft().host, QStringLiteral("192.168.10."));
    EXPECT_EQ(model->draft().port, 9994);
    EXPECT_EQ(model->draft().name, store->defaultName(V::blackmagicHyperDeck));
    // The made-up name is remembered beside the draft's. While the two are equal the name counts
    // as not typed.
    EXPECT_EQ(model->view().autoName, model->draft().name);
    EXPECT_TRUE(model->view().addressFocused);
    ASSERT_TRUE(model->somethingLanded());
    // The next Add adds a second device rather than updating the first.
    model->setHost(QStringLiteral("192.168.10.22"));
    ASSERT_TRUE(model->add());
    EXPECT_EQ(store->connections().size(), 2);
}

// An address typed with its port and added straight from the field (Return, or Add Another's
// keys) is saved as a host and a port; the next device of the batch is proposed from the record as
// saved, on either road: the same address block and the same port.
TEST_F(EditorSave, TheNextEntryIsProposedFromTheRecordAsSaved)
{
    for (const bool fromTheReceipt : {false, true}) {
        SCOPED_TRACE(fromTheReceipt ? "Add, then Add Another on the receipt" : "Add Another in the form");
        // Each road starts from an empty store, or the count of one record below would fail on the
        // second pass.
        store->setConnections({});
        AddDeviceFlow flow;
        AddDeviceSeed seed;
        seed.draft = RouterEditorModel::freshRecord(V::evertzQuartz);
        std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forSeed(
            *store, seed, &flow, [] {}, [] {}, nullptr));
        model->startUp();
        model->setHost(QStringLiteral("127.0.0.5:38130"));
        // Both calls commit the entry. They differ in what is left in the model: addAnother() has
        // already put the next draft in it, while add() has not.
        ASSERT_TRUE(fromTheReceipt ? model->add() : model->addAnother());
        ASSERT_EQ(store->connections().size(), 1);
        EXPECT_EQ(store->connections().first().host, QStringLiteral("127.0.0.5"));
        EXPECT_EQ(store->connections().first().port, 38130);
        ASSERT_TRUE(flow.lastCommitted());
        EXPECT_EQ(*flow.lastCommitted(), store->connections().first())
            << "the flow holds the record as saved";
        // The receipt's road opens a new form from the flow's last record. The new model is built
        // before reset() deletes the old one, and its draft is read as seeded, without startUp().
        if (fromTheReceipt)
            model.reset(RouterEditorModel::forSeed(
                *store, DiscoveredAdding::reseed(*flow.lastCommitted(), *store), &flow, [] {}, [] {},
                nullptr));
        EXPECT_EQ(model->draft().vendor, V::evertzQuartz);
        EXPECT_EQ(model->draft().host, QStringLiteral("127.0.0."));
        EXPECT_EQ(model->draft().port, 38130);
    }
}

// The next device of a batch starts at the previous one's port. That port was chosen for the
// previous type: choosing another type gives the new type's own port, so the next emulator or box
// on the same host is not proposed on the port of the one just added. A port typed for this entry
// stays, as on any form. The same holds for the form the receipt's Add Another opens.
TEST_F(EditorSave, APortCarriedToTheNextEntryGivesWayToANewTypesOwn)
{
    const auto firstOfBatch = [this](AddDeviceFlow &flow) {
        AddDeviceSeed seed;
        seed.draft = RouterEditorModel::freshRecord(V::blackmagicVideohub);
        std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forSeed(
            *store, seed, &flow, [] {}, [] {}, nullptr));
        model->startUp();
        model->setHost(QStringLiteral("127.0.0.1"));
        model->setPort(38130);
        return model;
    };
    // One way to get from the first entry to the second. next() commits the first device and
    // returns the form that proposes the following one, so the same checks run on both.
    struct Road {
        const char *name;
        std::function<std::unique_ptr<RouterEditorModel>(AddDeviceFlow &)> next;
    };
    const Road roads[] = {
        {"Add Another in the form",
         [&](AddDeviceFlow &flow) {
             std::unique_ptr<RouterEditorModel> model = firstOfBatch(flow);
             EXPECT_TRUE(model->addAnother());
             return model;
         }},
        {"Add Another on the receipt",
         [&](AddDeviceFlow &flow) {
             std::unique_ptr<RouterEditorModel> first = firstOfBatch(flow);
             EXPECT_TRUE(first->add());
             // The seed is made from what the flow holds, not from the first form, which is gone
             // once this function returns.
             const AddDeviceSeed seed = DiscoveredAdding::reseed(*flow.lastCommitted(), *store);
             std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forSeed(
                 *store, seed, &flow, [] {}, [] {}, nullptr));
             model->startUp();
             return model;
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        store->setConnections({});
        AddDeviceFlow flow;
        std::unique_ptr<RouterEditorModel> model = road.next(flow);
        EXPECT_EQ(model->draft().vendor, V::blackmagicVideohub);
        EXPECT_EQ(model->draft().port, 38130) << "the same type keeps the port";
        model->chooseType(V::evertzQuartz);
        // The carried 38130 belonged to the Videohub, so the Quartz type's own port replaces it.
        EXPECT_EQ(model->draft().port, 23);
        model->setHost(QStringLiteral("127.0.0.1"));
        EXPECT_FALSE(model->duplicateOf()) << "not a second entry on the Videohub's address";
        // A port that came from a type is still not a typed one, so a second change of type moves
        // it again, from 23 to 9993.
        model->chooseType(V::blackmagicHyperDeck);
        EXPECT_EQ(model->draft().port, 9993);

        // Runs the road once more on the same store and flow, for a form whose type has not been
        // changed yet.
        std::unique_ptr<RouterEditorModel> typed = road.next(flow);
        // Setting a value other than the carried 38130 makes the port this entry's own, and the
        // change of type after it leaves 38131 alone.
        typed->setPort(38131);
        typed->chooseType(V::evertzQuartz);
        EXPECT_EQ(typed->draft().port, 38131) << "a port typed for this entry stays";
    }
}

TEST_F(EditorSave, AddAnotherAfterASimulatorStartsTheNextEntryClean)
{
    AddDeviceFlow flow;
    AddDeviceSeed seed;
    seed.draft = RouterEditorModel::freshRecord(V::blackmagicVideohub);
    std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forSeed(
        *store, seed, &flow, [] {}, [] {}, nullptr));
    model->startUp();
    // An address typed, then the entry turned into a simulator: the address field goes away.
    model->setHost(QStringLiteral("127.0.0.1"));
    model->setPort(29990);
    model->setSimulator(true);
    ASSERT_TRUE(model->addAnother());
    // The address typed earlier is dropped when the simulator is saved; it is not kept in the
    // record unseen.
    EXPECT_TRUE(store->connections().first().host.isEmpty());
    EXPECT_TRUE(model->draft().host.isEmpty()) << "no half address proposed from a simulator";

    // A real entry proposes its first three numbers; turned into a simulator, none of it is kept.
    model->setSimulator(false);
    model->setHost(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(model->addAnother());
    EXPECT_EQ(model->draft().host, QStringLiteral("127.0.0."));
    // At this point the draft holds the proposed "127.0.0.", a half address that must not reach
    // the simulator's record.
    model->setSimulator(true);
    ASSERT_TRUE(model->add());
    // The three records are a simulator, the real Videohub and a second simulator, one for each
    // commit above.
    ASSERT_EQ(store->connections().size(), 3);
    for (const RouterConnection &entry : store->connections()) {
        if (entry.vendor == V::simulator) {
            // A simulator's receipt has no address to show. Text left in the host would turn up in
            // this line.
            EXPECT_EQ(ReceiptLines::hardwareLine(entry, QString()), QStringLiteral("in memory"));
        }
    }
}

TEST_F(EditorSave, RemovingFromAGroupOfTwoIsUndoneInOneStep)
{
    const RouterConnection a =
        saved(QStringLiteral("Deck 1"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.1"), 9993);
    const RouterConnection b =
        saved(QStringLiteral("Deck 2"), V::blackmagicHyperDeck, QStringLiteral("10.0.0.2"), 9993);
    // The group has exactly two members, the smallest size at which removing one leaves a single
    // device behind.
    const DeviceGroup rack{
        .name = QStringLiteral("Rack"), .kindRaw = QStringLiteral("deck"), .memberIDs = {a.id, b.id}};
    store->groups().setGroups({rack});
    auto model = editorOf(a);
    QSignalSpy changed(model.get(), &RouterEditorModel::changed);
    // Taking one of the two out dissolves the group, because the remaining deck is not kept as a
    // group of one.
    model->removeFromGroup();
    EXPECT_TRUE(store->groups().groups().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    // A single undo has to bring back the name, the kind and both members together. Comparing with
    // the original value would show a member or an order that was lost.
    undo.undo();
    EXPECT_EQ(store->groups().groups(), QList<DeviceGroup>{rack});
}

TEST_F(EditorSave, ChangedComesOnlyOnARealChange)
{
    auto model = newEditor(V::blackmagicVideohub);
    QSignalSpy changed(model.get(), &RouterEditorModel::changed);
    // Each of these four calls passes the value the draft already has. Setters that emitted
    // regardless of it would make the form refresh for nothing.
    model->setName(model->draft().name);
    model->setHost(QString());
    model->setPort(model->draft().port);
    model->chooseType(V::blackmagicVideohub);
    EXPECT_EQ(changed.count(), 0);
    model->setHost(QStringLiteral("1"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditorSave, TypeChangesMoveThePortAndTheMadeUpName)
{
    auto model = newEditor(V::blackmagicVideohub);
    // Neither the port nor the name has been typed yet, so both follow the new type.
    model->chooseType(V::blackmagicHyperDeck);
    EXPECT_EQ(model->draft().port, 9993);
    EXPECT_EQ(model->draft().name, store->defaultName(V::blackmagicHyperDeck));
    // From here on both values are the user's own, and the next change of type must leave them as
    // they are.
    model->setName(QStringLiteral("Mine"));
    model->setPort(1234);
    model->chooseType(V::blackmagicTeranex);
    EXPECT_EQ(model->draft().name, QStringLiteral("Mine"));
    EXPECT_EQ(model->draft().port, 1234);
    // A simulator keeps being one and imitates the chosen type.
    model->setSimulator(true);
    // The vendor gives way to simulator and the chosen type moves to simulates, where a later
    // chooseType() also puts its choice.
    EXPECT_EQ(model->draft().vendor, V::simulator);
    EXPECT_EQ(model->draft().simulates, V::blackmagicTeranex);
    model->chooseType(V::viscaCamera);
    EXPECT_EQ(model->draft().simulates, V::viscaCamera);
}
