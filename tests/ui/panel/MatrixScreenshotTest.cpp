// Renders the matrix at three sizes in light and dark appearance for review.
#include "PanelFixture.h"

#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DevicePanelHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#ifndef VANTREL_SCREENSHOT_DIR
// A build that defines no folder writes below the working directory. The value must stay a string
// literal, because the file names are formed by joining it to other literals at compile time.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// The theme is set before the router and view are built, and both are new in each pass, so the
// dark picture inherits no state from the light one. The caller must have created the folder, as
// saving an image does not create it.
void shoot(int sources, int destinations, const QString &name, QSize size)
{
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        SimulatedRouter router(sources, destinations);
        RouterController &controller = *router.controller;
        // The clamps let one scene fit each size. With 4 sources and 3 destinations this locks
        // destination min(2, 2) = 2 and stages source min(3, 3) = 3 on destination min(1, 2) = 1.
        controller.toggleLock(std::min(2, destinations - 1));
        controller.setTakeMode(TakeMode::confirm);
        controller.selectCrosspoint(std::min(3, sources - 1), std::min(1, destinations - 1));
        router.settle(0);
        // Declared after the router, so it is destroyed first and its controller outlives it.
        CrosspointMatrixView view(controller);
        view.resize(size);
        view.show();
        QApplication::processEvents();
        // Hovers a cell other than the staged one: source 1 on destination 2 in the 4x3 grid, on
        // destination 4 in the larger ones.
        const QRectF hovered = view.cellRect(std::min(1, sources - 1), std::min(4, destinations - 1));
        QTest::mouseMove(view.viewport(), hovered.center().toPoint());
        QApplication::processEvents();
        const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-matrix-") + name +
            (scheme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"));
        EXPECT_TRUE(view.grab().save(file)) << file.toStdString();
    }
    // The theme and palette belong to the whole process, so later tests would otherwise start in
    // dark.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

} // namespace

TEST(PanelScreenshots, Matrix)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    shoot(4, 3, QStringLiteral("4x3"), QSize(640, 420));
    shoot(40, 40, QStringLiteral("40x40"), QSize(1280, 800));
    shoot(1024, 1024, QStringLiteral("1024x1024"), QSize(1280, 800));
}

// The whole device panel: the matrix with the bar in Take mode, the list in both directions.
TEST(PanelScreenshots, Host)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        const QString look =
            scheme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png");
        SimulatedRouter router(12, 10);
        RouterController &controller = *router.controller;
        controller.setTakeMode(TakeMode::confirm);
        controller.setViewMode(RouteViewMode::matrix);
        controller.selectCrosspoint(3, 1);
        router.settle(0);
        DevicePanelHost host(controller, nullptr);
        host.resize(1180, 720);
        host.show();
        // Advances no fake time; it only runs the event loop so the host is laid out before the
        // grab.
        router.settle(0);
        EXPECT_TRUE(host.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-host-matrix") + look));
        controller.setViewMode(RouteViewMode::list);
        for (const RoutingDirection direction :
             {RoutingDirection::destinationLed, RoutingDirection::sourceLed}) {
            controller.setDirection(direction);
            // Both ends are focused in either direction, so the two list pictures show the same
            // ports.
            controller.focusSource(2);
            controller.focusDestination(4);
            router.settle(0);
            const QString name = direction == RoutingDirection::sourceLed
                ? QStringLiteral("-source-led")
                : QStringLiteral("-destination-led");
            EXPECT_TRUE(
                host.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-host-list") + name + look));
        }
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}
