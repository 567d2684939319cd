// An import or an undo changes a record behind the editor's back; what acts on the record follows.
#include "RegistryFixture.h"

#include "control/RouterController.h"
#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "support/TestSupport.h"

namespace {

class IdleInhibitor : public KeepAwakeInhibitor {
public:
    void begin(const QString &) override { }
    void end(const QString &) override { }
};

} // namespace

class EditsReachFollowers : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        setAutoConnect(false);
        KeepAwake::install(&inhibitor);
        listenPort = TestSupport::candidatePort();
        hub = router();
        hub.panelProxy = PanelProxySettings{true, QStringLiteral("127.0.0.1"), listenPort, {}};
        deckOne = deck();
        deckTwo = deck();
        deckTwo.name = QStringLiteral("Deck B");
        deckTwo.host = QStringLiteral("10.0.0.3");
        deckTwo.deckID = 2;
        engine.name = QStringLiteral("Offload");
        engine.vendor = RouterVendor::hyperDeckTransport;
        stage = DeviceGroup{
            QUuid::createUuid(), QStringLiteral("Stage"), QStringLiteral("deck"), {deckOne.id, deckTwo.id}};
        engine.transferGroupID = stage.id;
        open({hub, deckOne, deckTwo, engine});
        registry->groups().save(stage);
        PanelProxyHost::shared().sync(hub);
    }

    void TearDown() override
    {
        PanelProxyHost::shared().stop(hub.id);
        KeepAwake::install(nullptr);
        RegistryFixture::TearDown();
    }

    QString proxyRoute() const { return PanelProxyHost::shared().statuses().value(hub.id).route; }
    QString routeTo(const QString &routerHost) const
    {
        return QStringLiteral("127.0.0.1:%1 → %2:9990").arg(listenPort).arg(routerHost);
    }
    QStringList engineHosts(RouterController &reader) const
    {
        QStringList hosts;
        for (const TransferSource &source : reader.connection().transferSources)
            hosts << source.host;
        return hosts;
    }

    IdleInhibitor inhibitor;
    int listenPort = 0;
    RouterConnection hub, deckOne, deckTwo, engine;
    DeviceGroup stage;
};

TEST_F(EditsReachFollowers, AnImportedReaddressReachesTheProxyAndTheGroupsEngine)
{
    RouterController &reader = *registry->controller(engine);
    ASSERT_EQ(proxyRoute(), routeTo(QStringLiteral("10.0.0.1")));

    RouterConnection movedHub = hub;
    movedHub.host = QStringLiteral("10.0.0.50");
    movedHub.panelProxy.reset();
    RouterConnection movedDeck = deckTwo;
    movedDeck.host = QStringLiteral("10.0.0.7");
    ConfigArchive archive;
    archive.routers = {movedHub, movedDeck};
    registry->importConfiguration(archive, ConfigSelection{});

    EXPECT_EQ(proxyRoute(), routeTo(QStringLiteral("10.0.0.50")));
    EXPECT_EQ(engineHosts(reader), (QStringList{"10.0.0.2", "10.0.0.7"}));
}

TEST_F(EditsReachFollowers, AnUndoneDeletionStartsTheProxyAgain)
{
    registry->remove(hub);
    EXPECT_FALSE(PanelProxyHost::shared().statuses().contains(hub.id));
    undo.undo();
    EXPECT_EQ(proxyRoute(), routeTo(QStringLiteral("10.0.0.1")));
}
