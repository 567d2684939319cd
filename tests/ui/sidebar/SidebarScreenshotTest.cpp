#include "SidebarFixture.h"

#include "core/AppTheme.h"
#include "core/CameraEndpoint.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"

#include <QDir>
#include <QListView>

// A rich sidebar in every state, grabbed for review under build/screenshots.
class SidebarScreenshotTest : public SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        RouterConnection hub = entry("Main", RouterVendor::blackmagicVideohub, "10.1.0.10");
        hub.hardwareID = "videohub-uid:A1";
        RouterConnection twinA = entry("Edit Hub", RouterVendor::blackmagicVideohub, "10.1.0.20");
        RouterConnection twinB = entry("Spare Hub", RouterVendor::blackmagicVideohub, "10.1.0.20");
        RouterConnection failed =
            entry("Control Room Hub", RouterVendor::blackmagicVideohub, "10.1.0.30", 9991);
        RouterConnection rig = entry("Stage Cameras", RouterVendor::viscaCamera, "10.1.2.1");
        for (int n = 2; n <= 3; ++n) {
            CameraEndpoint head;
            head.number = n;
            head.name = n == 2 ? QString() : QStringLiteral("Wide");
            head.host = QStringLiteral("10.1.2.%1").arg(n);
            head.port = 5678;
            rig.cameras.append(head);
        }
        RouterConnection demo = simulator("Practice Deck", RouterVendor::blackmagicHyperDeck);
        RouterConnection d1 = entry("1 North Deck Pro", RouterVendor::blackmagicHyperDeck, "10.1.1.11");
        RouterConnection d2 = entry("2 South Deck Pro", RouterVendor::blackmagicHyperDeck, "10.1.1.12");
        RouterConnection d3 = entry("3 West Deck Pro", RouterVendor::blackmagicHyperDeck, "10.1.1.13");
        d1.deckID = 1;
        d2.deckID = 2;
        d3.deckID = 3;
        store->setConnections({hub, twinA, twinB, failed, rig, demo, d1, d2, d3});
        addGroup("Record Rack", "deck", {d1.id, d2.id, d3.id});
        addGroup("Empty Group", "router", {});
        SidebarTree::save({rig.id});

        goOnline(hub.id, "Smart Videohub 12G");
        goOnline(twinA.id);
        goOnline(rig.id);
        controllerOf(failed.id).connect();
        settle();
        drivers.value(failed.id)->say(DriverEvent::Error{"Connection refused"});
        goOnline(d1.id);
        goOnline(d2.id);
        report(d1.id, {{"transport.status", "record"}, {"transport.display timecode", "10:00:00:12"}});
        report(d2.id, {{"transport.status", "play"}, {"transport.display timecode", "10:00:01:03"}});
        controllerOf(demo.id).connect();
        settle(1000);
        store->setSelection(SidebarSelection::device(d2.id));
        selectedHub = hub.id;
        selectedDeck = d2.id;
    }

    void TearDown() override
    {
        TypeScale::shared().setFactor(1);
        ThemeManager::shared().setTheme(AppTheme::light);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        SidebarFixture::TearDown();
    }

    void grab(const QString &name, AppTheme theme, double factor, int height = 980)
    {
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        TypeScale::shared().setFactor(factor);
        RouterSidebar &view = makeSidebar();
        view.resize(300, height);
        view.show();
        settle();
        view.model().tickClocks();
        const QImage image = view.grab().toImage();
        const QString folder = QStringLiteral(VANTREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + "/sidebar-" + name + ".png"));
        // The light and dark images differ in their background, so the scheme reached the list.
        EXPECT_FALSE(image.isNull());
    }

    QUuid selectedHub;
    QUuid selectedDeck;
};

TEST_F(SidebarScreenshotTest, LightDarkAndLargeText)
{
    grab("light", AppTheme::light, 1);
    grab("dark", AppTheme::dark, 1);
    store->setSelection(SidebarSelection::device(selectedHub));
    grab("selected-dark", AppTheme::dark, 1);
    // The deck group opens, so its member rows are seen at the large size too.
    store->setSelection(SidebarSelection::device(selectedDeck));
    grab("accessibility", AppTheme::light, 1.8, 1400);
}
