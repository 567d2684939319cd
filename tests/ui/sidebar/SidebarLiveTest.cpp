#include "SidebarFixture.h"

#include "core/AppTheme.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QDir>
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

// A unit that names ports it does not have is cut by its controller, and its row says so in
// the warning colour in place of the address, in both themes.
TEST_F(SidebarLiveTest, RowSaysWhatTheControllerCut)
{
    DriverRegistry::registerAll();
    VideohubFixture hub;
    RouterConnection record = entry("Main", RouterVendor::blackmagicVideohub, "127.0.0.1", hub.port());
    store->setConnections({record});
    RouterController &controller = controllerOf(record.id);
    controller.connect();
    QElapsedTimer waited;
    waited.start();
    while (!controller.isConnected() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(controller.isConnected());
    hub.write("OUTPUT LABELS:\n40 Ghost\n41 Ghost\n\n");
    waited.restart();
    while (!controller.reportRefusal() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(controller.reportRefusal());
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        RouterSidebar &view = makeSidebar();
        view.resize(300, 300);
        view.show();
        settle();
        const SidebarModel::DeviceView shown = view.model().deviceView(view.model().deviceRow(record.id));
        EXPECT_EQ(shown.lineThree.text,
                  QStringLiteral("This device reported names or signals of ports it does "
                                 "not have, which were ignored."));
        EXPECT_EQ(shown.lineThree.ink, SidebarText::LineThree::Ink::warning);
        const QString folder = QStringLiteral(VANTREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(view.grab().toImage().save(folder + "/sidebar-cut-" +
                                               (theme == AppTheme::dark ? "dark" : "light") + ".png"));
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}
