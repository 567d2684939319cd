#include "RegistryFixture.h"

#include "control/RouterController.h"
#include "core/ErrorReporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

const QString listFile = QStringLiteral("connections.json");
const QString asideFile = QStringLiteral("connections.json.corrupt");

bool ledgerHas(const QString &code)
{
    const QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(200);
    return std::any_of(rows.cbegin(), rows.cend(), [&](const ErrorReporter::LedgerRow &row) {
        return row.code == code && row.operation == QStringLiteral("load.connections");
    });
}

} // namespace

using ConnectionListTest = RegistryFixture;

TEST_F(ConnectionListTest, FirstRunSeedsOneSelectedDemoDeviceWithoutWritingIt)
{
    ConnectionStore &store = open();
    ASSERT_EQ(store.connections().size(), 1);
    const RouterConnection &demo = store.connections().first();
    EXPECT_EQ(demo.name, QStringLiteral("Demo Device"));
    EXPECT_EQ(demo.vendor, RouterVendor::simulator);
    EXPECT_EQ(demo.host, QString());
    EXPECT_EQ(demo.port, 0);
    EXPECT_EQ(demo.simSourceCount, 16);
    EXPECT_EQ(demo.simDestinationCount, 16);
    EXPECT_EQ(store.selection(), SidebarSelection::device(demo.id));
    EXPECT_FALSE(QFile::exists(path(listFile)));
}

TEST_F(ConnectionListTest, EmptyListIsNotSeeded)
{
    put(listFile, "[]");
    ConnectionStore &store = open();
    EXPECT_TRUE(store.connections().isEmpty());
    EXPECT_FALSE(store.selection());
}

TEST_F(ConnectionListTest, UnreadableFileIsSetAsideBesideEveryOlderCopy)
{
    const QList<QByteArray> unreadable{"", "{\"name\":\"Router\"}", "[{\"name\":\"ok\"}, 7]", "[{"};
    put(asideFile, "older");
    int number = 1;
    for (const QByteArray &content : unreadable) {
        SCOPED_TRACE(content.toStdString());
        put(listFile, content);
        ConnectionStore &store = open();
        EXPECT_TRUE(store.connections().isEmpty());
        EXPECT_FALSE(store.selection());
        EXPECT_FALSE(QFile::exists(path(listFile)));
        EXPECT_EQ(bytes(QStringLiteral("connections.json.%1.corrupt").arg(++number)), content);
        EXPECT_EQ(bytes(asideFile), "older");
        EXPECT_TRUE(ledgerHas(QStringLiteral("decode.failed")));
        store.save();
        EXPECT_EQ(bytes(listFile), QByteArray("[]"));
    }
}

TEST_F(ConnectionListTest, UnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    // A folder in the way makes the move fail.
    ASSERT_TRUE(QDir(folder.path()).mkpath(asideFile + QStringLiteral("/inside")));
    put(listFile, "not json");
    ConnectionStore &store = open();
    EXPECT_TRUE(store.connections().isEmpty());
    EXPECT_TRUE(ledgerHas(QStringLiteral("setAside.failed")));

    store.save();
    EXPECT_EQ(bytes(listFile), QByteArray("not json"));

    QSignalSpy failed(&store, &ConnectionStore::saveFailed);
    store.add(router());
    EXPECT_EQ(bytes(listFile), QByteArray("not json"));
    ASSERT_FALSE(failed.isEmpty());
    EXPECT_TRUE(failed.last().first().toString().contains(QStringLiteral("could not be moved aside")));

    // Once the way is clear the unreadable file is set aside and the list saved in its place.
    ASSERT_TRUE(QDir(path(asideFile)).removeRecursively());
    store.save();
    EXPECT_EQ(bytes(asideFile), QByteArray("not json"));
    ASSERT_EQ(savedList().size(), 1);
    EXPECT_EQ(savedList().first().name, QStringLiteral("Studio Router"));
}

TEST_F(ConnectionListTest, SaveKeepsOrderPrivacyAndLeavesEphemeralEntriesOut)
{
    ConnectionStore &store = openThree();
    RouterConnection card = simulator();
    card.name = QStringLiteral("Capture");
    card.vendor = RouterVendor::blackmagicCapture;
    store.add(card, {.persist = false});
    store.save();

    EXPECT_EQ(store.connections().size(), 4);
    EXPECT_EQ(savedList(), three);
    EXPECT_EQ(QFileInfo(path(listFile)).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
    EXPECT_FALSE(bytes(listFile).contains('\n'));
}

TEST_F(ConnectionListTest, ControllerIsMadeOnceAndWiredBackWeakly)
{
    ConnectionStore &store = openThree();
    EXPECT_EQ(store.existingController(three[0].id), nullptr);
    RouterController *first = store.controller(three[0]);
    RouterConnection changed = three[0];
    changed.name = QStringLiteral("Other");
    EXPECT_EQ(store.controller(changed), first);
    EXPECT_EQ(store.existingController(three[0].id), first);
    EXPECT_EQ(first->connection().name, QStringLiteral("Studio Router"));

    // What a controller hears about its device lands on its own entry, and nowhere else.
    RouterController *other = store.controller(three[1]);
    first->onHardwareIdentified(QStringLiteral("7C2E0D0A1B2C"), QStringLiteral("Hub"));
    const std::optional<ObservedHardware> seen = store.observedIdentity(three[0].id);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->hardwareID, QStringLiteral("7C2E0D0A1B2C"));
    EXPECT_FALSE(store.observedIdentity(three[1].id));
    other->onSessionEnded();
    EXPECT_TRUE(store.observedIdentity(three[0].id)) << "another device's session ended";
    first->onSessionEnded();
    EXPECT_FALSE(store.observedIdentity(three[0].id));

    RouterConnection unnamed = router();
    unnamed.name = RouterVendors::shortName(unnamed.vendor) + QStringLiteral(" 01");
    store.add(unnamed);
    store.controller(unnamed)->onDeviceNamed(QStringLiteral("Gallery Hub"));
    EXPECT_EQ(names().last(), QStringLiteral("Gallery Hub"));

    // The registry may go before its controllers' last callbacks: they then do nothing.
    const auto identified = first->onHardwareIdentified;
    const auto named = first->onDeviceNamed;
    const auto ended = first->onSessionEnded;
    const auto prefix = first->onRecordPrefixReported;
    registry.reset();
    identified(QStringLiteral("7C2E0D0A1B2C"), std::nullopt);
    named(QStringLiteral("Late Name"));
    ended();
    prefix();
}

TEST_F(ConnectionListTest, CompactLayoutOpensOnTheListOnlyWhenTheLaunchSelectionStands)
{
    ConnectionStore &store = openThree();
    store.windowLayout(true, true);
    EXPECT_FALSE(store.selection());

    open();
    registry->setSelection(SidebarSelection::device(three[1].id));
    registry->windowLayout(true, true);
    EXPECT_EQ(registry->selection(), SidebarSelection::device(three[1].id));

    open();
    registry->windowLayout(false, true);
    registry->windowLayout(true, true);
    EXPECT_EQ(registry->selection(), SidebarSelection::device(three[0].id));
    EXPECT_TRUE(registry->selectionNavigates());
}

TEST_F(ConnectionListTest, AssigningThePresentValueNotifiesNobody)
{
    ConnectionStore &store = openThree();
    QSignalSpy selection(&store, &ConnectionStore::selectionChanged);
    QSignalSpy undoKey(&store, &ConnectionStore::panelsOwningUndoKeyChanged);
    QSignalSpy list(&store, &ConnectionStore::connectionsChanged);
    store.setSelection(store.selection());
    store.setPanelsOwningUndoKey(0);
    store.setPanelsOwningUndoKey(-1);
    store.setConnections(store.connections());
    EXPECT_EQ(selection.count() + undoKey.count() + list.count(), 0);
    store.setPanelsOwningUndoKey(1);
    EXPECT_EQ(undoKey.count(), 1);
}

TEST_F(ConnectionListTest, OffloadControllerReadsOneSourcePerDeckAddressInRackOrder)
{
    RouterConnection deckA = deck();
    deckA.hardwareID = QStringLiteral("hyperdeck-uid:A");
    RouterConnection deckX = deck();
    deckX.name = QStringLiteral("Deck X");
    deckX.host = QStringLiteral("10.0.0.3");
    deckX.hardwareID = QStringLiteral("hyperdeck-uid:X");
    RouterConnection deckY = deckX;
    deckY.id = QUuid::createUuid();
    deckY.name = QStringLiteral("Deck Y");
    deckY.hardwareID = QStringLiteral("hyperdeck-uid:Y");
    RouterConnection engine;
    engine.name = QStringLiteral("Offload");
    engine.vendor = RouterVendor::hyperDeckTransport;
    const auto source = [](const QString &name, const QString &host) {
        return TransferSource{QUuid::createUuid(), name, host, std::nullopt};
    };
    engine.transferSources = {source("far", "10.0.0.5"),    source("first", " 10.0.0.2"),
                              source("again", "10.0.0.2"),  source("blank", ""),
                              source("shared", "10.0.0.3"), source("blank too", " ")};
    ConnectionStore &store = open({deckA, deckX, deckY, engine});
    store.groups().save(DeviceGroup{QUuid::createUuid(), "Rack", "deck", {deckX.id, deckA.id}});

    const QList<TransferSource> read = store.controller(engine)->connection().transferSources;
    QList<QString> names;
    for (const TransferSource &kept : read)
        names.append(kept.name);
    EXPECT_EQ(names, (QList<QString>{"shared", "Deck A", "far", "blank", "blank too"}));
    EXPECT_EQ(read[0].hardwareID, std::nullopt);
    EXPECT_EQ(read[1].hardwareID, deckA.hardwareID);
    EXPECT_EQ(read[1].id, engine.transferSources[1].id);
    EXPECT_EQ(store.connections().last().transferSources, engine.transferSources);
}
