#include "AnsweringDriver.h"
#include "RegistryFixture.h"

#include "control/RouterController.h"

#include "core/Json.h"
#include "core/TransferSecrets.h"
#include "drivers/router/proxy/PanelProxyHost.h"

#include <QJsonObject>

namespace {

SonyProxyRoute relay(const QString &listenHost, int listenPort, const QString &cameraHost)
{
    SonyProxyRoute route;
    route.listenHost = listenHost;
    route.listenPort = listenPort;
    route.cameraHost = cameraHost;
    route.cameraPort = 52381;
    return route;
}

PanelProxySettings proxy(const QString &listenHost)
{
    PanelProxySettings settings;
    settings.enabled = true;
    settings.listenHost = listenHost;
    return settings;
}

} // namespace

class ConfigImportTest : public RegistryFixture {
protected:
    // A merged device's panel proxy is started on the program's one proxy host, which outlives
    // the test.
    void TearDown() override
    {
        if (registry) {
            for (const RouterConnection &device : registry->connections())
                PanelProxyHost::shared().stop(device.id);
        }
        RegistryFixture::TearDown();
    }
    bool hasPassword(const QUuid &device) const
    {
        return !TransferSecrets::password(device, TransferSecrets::Vault::pjlink).isEmpty();
    }
};

TEST_F(ConfigImportTest, KnownDevicesAreUpdatedKeepingWhatBelongsToThisComputer)
{
    RouterConnection local = router();
    local.hardwareID = QStringLiteral("videohub-uid:AA");
    local.panelProxy = proxy(QStringLiteral("192.168.1.10"));
    local.sonyProxyRoutes = {relay(QStringLiteral("192.168.1.20"), 52381, QStringLiteral("10.1.0.1"))};
    RouterConnection localDeck = deck();
    ConnectionStore &store = open({local, localDeck});
    (void)TransferSecrets::setPassword(QStringLiteral("a"), local.id, TransferSecrets::Vault::pjlink);
    (void)TransferSecrets::setPassword(QStringLiteral("b"), localDeck.id, TransferSecrets::Vault::pjlink);

    RouterConnection renamed = local;
    renamed.name = QStringLiteral("Renamed");
    renamed.hardwareID.reset();
    renamed.panelProxy = proxy(QStringLiteral("10.9.9.9"));
    renamed.sonyProxyRoutes[0].listenHost = QStringLiteral("10.9.9.9");
    renamed.sonyProxyRoutes[0].listenPort = 1;
    renamed.sonyProxyRoutes[0].cameraHost = QStringLiteral("10.1.0.2");
    renamed.sonyProxyRoutes.append(relay(QStringLiteral("10.9.9.9"), 2, QStringLiteral("10.1.0.3")));
    RouterConnection movedDeck = localDeck;
    movedDeck.host = QStringLiteral("10.0.0.8");
    movedDeck.deckID.reset();
    RouterConnection newcomer = router();
    newcomer.panelProxy = proxy(QStringLiteral("10.9.9.9"));
    newcomer.sonyProxyRoutes = {relay(QStringLiteral("10.9.9.9"), 3, QStringLiteral("10.1.0.4"))};

    ConfigArchive archive;
    archive.routers = {renamed, movedDeck, newcomer};
    const ConfigArchive::Summary summary = store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(summary, (ConfigArchive::Summary{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(summary.sentence(), QStringLiteral("Adds 1 new router, 2 existing routers updated."));

    const QList<RouterConnection> saved = savedList();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0].name, QStringLiteral("Renamed"));
    EXPECT_EQ(saved[0].hardwareID, local.hardwareID);
    EXPECT_EQ(saved[0].panelProxy, local.panelProxy);
    ASSERT_EQ(saved[0].sonyProxyRoutes.size(), 2);
    EXPECT_EQ(saved[0].sonyProxyRoutes[0].listenHost, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(saved[0].sonyProxyRoutes[0].listenPort, 52381);
    EXPECT_EQ(saved[0].sonyProxyRoutes[0].cameraHost, QStringLiteral("10.1.0.2"));
    EXPECT_EQ(saved[0].sonyProxyRoutes[1].listenHost, QString());
    EXPECT_EQ(saved[0].sonyProxyRoutes[1].listenPort, 0);
    EXPECT_EQ(saved[1].host, QStringLiteral("10.0.0.8"));
    EXPECT_EQ(saved[1].deckID, 1);
    EXPECT_EQ(saved[2].id, newcomer.id);
    EXPECT_FALSE(saved[2].panelProxy);
    EXPECT_EQ(saved[2].sonyProxyRoutes[0].listenHost, QString());
    EXPECT_TRUE(hasPassword(local.id));
    EXPECT_FALSE(hasPassword(localDeck.id));
}

TEST_F(ConfigImportTest, SecondImportAddsNothingAndGroupsOfOneAreIgnored)
{
    ConnectionStore &store = openThree();
    const RouterConnection newcomer = router();
    const DeviceGroup pair{QUuid::createUuid(), "Decks", "deck", {three[1].id, QUuid::createUuid()}};
    const DeviceGroup single{QUuid::createUuid(), "Alone", "router", {three[0].id}};
    const SubPanel panel{QUuid::createUuid(), "Cameras", {1}, {2}};
    ConfigArchive archive;
    archive.routers = {newcomer};
    archive.groups = QList<DeviceGroup>{pair, single};
    archive.panels.insert(Json::uuidText(three[0].id), {panel});

    const ConfigArchive::Summary first = store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(first.newRouters, 1);
    EXPECT_EQ(first.groups, 1);
    EXPECT_EQ(first.panels, 1);
    EXPECT_FALSE(store.groups().group(single.id));

    const ConfigArchive::Summary second = store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(second.newRouters, 0);
    EXPECT_EQ(second.updatedRouters, 1);
    EXPECT_EQ(second.groups, 0);
    EXPECT_EQ(store.connections().size(), 4);
    EXPECT_EQ(store.panelStore().panels(three[0].id).size(), 1);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ConfigImportTest, NothingChosenStillNumbersDecksSavesAndSelects)
{
    put(QStringLiteral("connections.json"), "[]");
    ConnectionStore &store = open();
    ConfigArchive archive;
    archive.routers = {router()};
    const ConfigSelection nothing{false, false, false, false, false};
    const ConfigArchive::Summary summary = store.importConfiguration(archive, nothing);
    EXPECT_EQ(summary, ConfigArchive::Summary{});
    EXPECT_EQ(summary.sentence(), QStringLiteral("This file has nothing new for this computer."));
    EXPECT_TRUE(store.connections().isEmpty());
    EXPECT_EQ(bytes(QStringLiteral("connections.json")), QByteArray("[]"));

    RouterConnection unnumbered = deck();
    unnumbered.deckID.reset();
    archive.routers = {unnumbered};
    store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(store.selection(), SidebarSelection::device(unnumbered.id));
    EXPECT_EQ(savedList().first().deckID, 1);
}

TEST_F(ConfigImportTest, UpdatedDevicesReconnectOnlyWhenTheyWereConnected)
{
    AnsweringDriver::install();
    ConnectionStore &store = openThree();
    AnsweringDriver::answering = {three[0].host, QStringLiteral("10.0.0.7")};
    RouterController *old = store.controller(three[0]);
    old->connect();
    ASSERT_TRUE(old->isConnected());
    store.controller(three[1]);

    RouterConnection moved = three[0];
    moved.host = QStringLiteral("10.0.0.7");
    ConfigArchive archive;
    archive.routers = {moved, three[1]};
    store.importConfiguration(archive, ConfigSelection{});
    RouterController *fresh = store.existingController(moved.id);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->connection().host, moved.host);
    EXPECT_TRUE(fresh->isConnected());
    EXPECT_EQ(store.existingController(three[1].id), nullptr);
}

TEST_F(ConfigImportTest, ASelectedOldStyleDeckGroupRowBecomesTheSelectedGroup)
{
    // A group file already there keeps the start-up from converting the row itself.
    put(QStringLiteral("groups.json"), "[]");
    RouterConnection row;
    row.name = QStringLiteral("Rack Row");
    row.vendor = RouterVendor::deckGroup;
    RouterConnection second = deck();
    second.host = QStringLiteral("10.0.0.3");
    second.deckID = 2;
    ConnectionStore &store = open({deck(), row, second});
    const QList<RouterConnection> before = store.connections();
    store.setSelection(SidebarSelection::device(row.id));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("groups.json"))));
    put(QStringLiteral("deckgroups.json"),
        QJsonDocument(QJsonArray{QJsonObject{
                          {"id", Json::uuidText(row.id)},
                          {"name", "Rack"},
                          {"deckIDs", QJsonArray{Json::uuidText(before[0].id), Json::uuidText(second.id)}}}})
            .toJson());

    const ConfigSelection nothing{false, false, false, false, false};
    store.importConfiguration(ConfigArchive{}, nothing);
    EXPECT_EQ(names(), (QList<QString>{"Deck A", "Deck A"}));
    EXPECT_EQ(store.selection(), SidebarSelection::group(row.id));
    ASSERT_TRUE(store.groups().group(row.id));
    EXPECT_EQ(store.groups().group(row.id)->memberIDs, (QList<QUuid>{before[0].id, second.id}));
    EXPECT_EQ(savedList().size(), 2);
}

// A file of the largest size names tens of thousands of devices: the list is announced once for
// the whole import, new and known devices alike, so each view that follows it rebuilds once.
TEST_F(ConfigImportTest, AnImportAnnouncesTheListOnceHoweverManyDevicesItNames)
{
    ConnectionStore &store = open({router()});
    ConfigArchive archive;
    for (int i = 0; i < 2000; ++i) {
        RouterConnection device = router();
        device.id = QUuid::createUuid();
        device.name = QStringLiteral("Imported %1").arg(i);
        archive.routers.append(device);
    }
    QSignalSpy announced(&store, &ConnectionStore::connectionsChanged);
    const ConfigArchive::Summary added = store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(added.newRouters, 2000);
    EXPECT_EQ(announced.size(), 1) << "announced once a device";
    EXPECT_EQ(store.connections().size(), 2001);
    announced.clear();
    const ConfigArchive::Summary updated = store.importConfiguration(archive, ConfigSelection{});
    EXPECT_EQ(updated.updatedRouters, 2000);
    EXPECT_EQ(announced.size(), 1) << "announced once a device";
    EXPECT_EQ(store.connections().size(), 2001);
    EXPECT_EQ(store.connections().last().name, QStringLiteral("Imported 1999"));
}

// An import writes the presets, panels and port names of a device that is running: its session
// shows them at once, whether the import renewed its controller (its record came too) or left it
// running (only its data came, as a nearby copy may send it).
class ImportReachesRunningTest : public ConfigImportTest, public ::testing::WithParamInterface<bool> { };

TEST_P(ImportReachesRunningTest, TheRunningSessionShowsWhatTheImportWrote)
{
    AnsweringDriver::install();
    ConnectionStore &store = openThree();
    const RouterConnection &device = three[0];
    AnsweringDriver::answering = {device.host};
    store.controller(device)->connect();
    RouterState reported;
    reported.sources = {Port{0, PortKind::source, QStringLiteral("Input 1"), std::nullopt}};
    Q_EMIT store.existingController(device.id)->driver()->event(DriverEvent::StateReplaced{reported});

    ConfigArchive archive;
    if (GetParam())
        archive.routers = {device};
    const QString key = Json::uuidText(device.id);
    archive.salvos[key] = {
        Salvo{QUuid::createUuid(), QStringLiteral("Opening"), {}, std::nullopt, std::nullopt}};
    archive.panels[key] = {SubPanel{QUuid::createUuid(), QStringLiteral("Studio A"), {0}, {0}}};
    archive.labels[key].sources.insert(QStringLiteral("0"), QStringLiteral("Stage left"));
    store.importConfiguration(archive, ConfigSelection{});
    QCoreApplication::processEvents();

    RouterController *live = store.existingController(device.id);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isConnected());
    ASSERT_EQ(live->salvos().size(), 1);
    EXPECT_EQ(live->salvos().first().name, QStringLiteral("Opening"));
    ASSERT_EQ(live->panels().size(), 1);
    EXPECT_EQ(live->panels().first().name, QStringLiteral("Studio A"));
    // A renewed session starts on what its unit reports, and this one reports no ports.
    if (!GetParam())
        EXPECT_EQ(live->state().sources.value(0).label, QStringLiteral("Stage left"));
}

INSTANTIATE_TEST_SUITE_P(Records, ImportReachesRunningTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "RecordImportedToo" : "OnlyItsData");
                         });
