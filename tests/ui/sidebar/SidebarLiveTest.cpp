#include "SidebarFixture.h"

#include "drivers/router/videohub/VideohubFixture.h"

#include <QElapsedTimer>

class SidebarLiveTest : public SidebarFixture { };

// A real Videohub session on loopback: the row goes online and shows the model the unit reports.
TEST_F(SidebarLiveTest, RowFollowsAVideohubOnLoopback)
{
    DriverRegistry::registerAll();
    VideohubFixture hub;
    RouterConnection record = entry("Main", RouterVendor::blackmagicVideohub, "127.0.0.1", hub.port());
    store->setConnections({record, simulator("Practice")});
    RouterSidebar &view = makeSidebar();
    const int row = view.model().deviceRow(record.id);
    EXPECT_EQ(view.model().counts().summary, "1 offline");

    RouterController &controller = controllerOf(record.id);
    controller.connect();
    QElapsedTimer waited;
    waited.start();
    while (!controller.isConnected() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(controller.isConnected());
    settle();

    const SidebarModel::DeviceView shown = view.model().deviceView(row);
    EXPECT_EQ(shown.modelText, "Smart Videohub 12x12");
    EXPECT_EQ(shown.modelClause, "Smart Videohub 12x12");
    EXPECT_EQ(shown.lineThree.text, QStringLiteral("127.0.0.1:%1 · unconfirmed").arg(hub.port()));
    EXPECT_TRUE(shown.help.startsWith("Online · Smart Videohub 12x12 · Ethernet · 127.0.0.1:"));
    EXPECT_EQ(view.model().counts().summary, "1 online");
}
