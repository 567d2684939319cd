#include "AnsweringDriver.h"
#include "RegistryFixture.h"

#include "control/RouterController.h"
#include "registry/LaunchConnector.h"

#include <functional>
#include <string_view>

namespace {

class LaunchConnectorTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        AnsweringDriver::install();
    }
};

TEST_F(LaunchConnectorTest, ConnectsTheDevicesThatDialByThemselves)
{
    struct Case {
        RouterVendor vendor;
        bool connected;
    };
    const Case cases[] = {
        {RouterVendor::blackmagicVideohub, true},
        {RouterVendor::blackmagicHyperDeck, true},
        {RouterVendor::simulator, true},
        {RouterVendor::blackmagicCapture, false},
        {RouterVendor::deckGroup, false},
        {RouterVendor::hyperDeckTransport, false},
        {RouterVendor::blackmagicMediaPlayer, false},
    };
    for (const Case &test : cases) {
        RouterConnection entry;
        entry.vendor = test.vendor;
        EXPECT_EQ(LaunchConnector::isLaunchConnected(entry), test.connected)
            << RouterVendors::displayName(test.vendor).toStdString();
    }
}

TEST_F(LaunchConnectorTest, RunsOncePerLaunchAndNotAtAllWhenSwitchedOff)
{
    ConnectionStore &store = openThree();
    setAutoConnect(false);
    LaunchConnector launch(store);
    launch.connectOnLaunch(false);
    setAutoConnect(true);
    launch.connectOnLaunch(false);
    for (const RouterConnection &entry : three)
        EXPECT_EQ(store.existingController(entry.id), nullptr) << entry.name.toStdString();

    LaunchConnector another(store);
    another.connectOnLaunch(false);
    for (const RouterConnection &entry : three)
        EXPECT_NE(store.existingController(entry.id), nullptr) << entry.name.toStdString();
}

TEST_F(LaunchConnectorTest, AnEditOfTheListEndsTheSearchForADeviceToSelect)
{
    struct Case {
        const char *edit;
        std::function<void(ConnectionStore &, const QList<RouterConnection> &)> apply;
    };
    const Case cases[] = {
        {"none", [](ConnectionStore &, const QList<RouterConnection> &) {}},
        {"update",
         [](ConnectionStore &store, const QList<RouterConnection> &list) {
             RouterConnection renamed = list[2];
             renamed.name = QStringLiteral("Rehearsal");
             store.update(renamed);
         }},
        {"remove",
         [](ConnectionStore &store, const QList<RouterConnection> &list) { store.remove(list[2]); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.edit);
        ConnectionStore &store = openThree();
        AnsweringDriver::answering = {three[1].host};
        const std::optional<SidebarSelection> atLaunch = store.selection();
        ASSERT_NE(atLaunch, SidebarSelection::device(three[1].id));
        store.autoConnectOnLaunch(true);
        test.apply(store, three);
        clock.advance(LaunchConnector::autoSelectPassMs * LaunchConnector::autoSelectPasses);
        if (std::string_view(test.edit) == "none")
            EXPECT_EQ(store.selection(), SidebarSelection::device(three[1].id)) << "the deck answered first";
        else
            EXPECT_EQ(store.selection(), atLaunch);
    }
}

} // namespace
