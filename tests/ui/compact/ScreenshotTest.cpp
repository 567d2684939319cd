// Shoots the compact views light, dark and at an accessibility text size for review:
// build/screenshots/compact-*.png.
#include "CompactFixture.h"

#include "ui/compact/PhoneDeviceSheet.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhoneRoutingView.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>

#ifndef VANTREL_SCREENSHOT_DIR
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {
struct Look {
    QString name;
    AppTheme theme;
    double textFactor;
};

const QList<Look> looks{{QStringLiteral("light"), AppTheme::light, 1},
                        {QStringLiteral("dark"), AppTheme::dark, 1},
                        {QStringLiteral("large"), AppTheme::light, 2}};

void apply(const Look &look)
{
    ThemeManager::shared().setTheme(look.theme);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    TypeScale::shared().setFactor(look.textFactor);
}

void save(QWidget &widget, const QString &what, const Look &look)
{
    QApplication::processEvents();
    const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/compact-") + what + QLatin1Char('-') +
        look.name + QStringLiteral(".png");
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}
} // namespace

TEST(CompactScreenshots, RoutingSheetsAndDock)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    // The shots show every view at rest, not a row halfway through its spring.
    AccessibilitySettings::shared().setReduceMotion(true);
    const auto restore = qScopeGuard([] { AccessibilitySettings::shared().setReduceMotion(false); });
    for (const Look &look : looks) {
        apply(look);
        SimulatedRouter router(24, 20);
        RouterController &controller = *router.controller;
        controller.toggleLock(1);
        controller.setTakeMode(TakeMode::confirm);
        controller.focusDestination(3);
        controller.chooseSource(7);
        router.settle();
        {
            CompactWindow shell;
            auto *view = new PhoneRoutingView(controller, &shell.window);
            view->resize(390, 760);
            shell.window.show();
            QApplication::processEvents();
            view->list()->press(1);
            save(*view, QStringLiteral("destination-led"), look); // refusal, staged take in the dock

            controller.clearPending();
            controller.take(5, 0);
            router.settle(0);
            save(*view, QStringLiteral("dock-undo"), look);
        }
        controller.setTakeMode(TakeMode::immediate);
        controller.setDirection(RoutingDirection::sourceLed);
        controller.focusSource(2);
        controller.take(2, 4);
        router.settle(0);
        {
            CompactWindow shell;
            auto *view = new PhoneRoutingView(controller, &shell.window);
            view->resize(390, 760);
            shell.window.show();
            QApplication::processEvents();
            view->list()->press(1);
            save(*view, QStringLiteral("source-led"), look);
        }
        {
            CompactWindow shell;
            shell.window.show();
            auto *sheet = new PhoneSourceSheet(controller, 6, &shell.window);
            sheet->resize(390, 640);
            sheet->open();
            QApplication::processEvents();
            save(*sheet, QStringLiteral("source-sheet"), look);
            auto *device = new PhoneDeviceSheet(controller, &shell.window);
            device->resize(390, 600);
            device->show();
            save(*device, QStringLiteral("device-sheet"), look);
        }
    }
    apply(looks.first());
}
