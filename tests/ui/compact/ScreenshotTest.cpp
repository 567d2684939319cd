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
#include <QPushButton>
#include <QScopeGuard>

#ifndef VANTREL_SCREENSHOT_DIR
// Used when the build names no directory. It must stay a string literal, since save() joins
// further literals to it.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {
// One pass of the test. The name ends each picture's file name, so two looks sharing a name would
// overwrite each other's pictures.
struct Look {
    QString name;
    AppTheme theme;
    double textFactor;
};

const QList<Look> looks{{QStringLiteral("light"), AppTheme::light, 1},
                        {QStringLiteral("dark"), AppTheme::dark, 1},
                        {QStringLiteral("large"), AppTheme::light, 2}};

// Changes process-wide state that outlasts the test. The palette is read from the theme manager's
// scheme, so the theme has to be set first.
void apply(const Look &look)
{
    ThemeManager::shared().setTheme(look.theme);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    TypeScale::shared().setFactor(look.textFactor);
}

// The average lightness of a picture, 0 to 255.
int meanLightness(const QImage &image)
{
    // At 255 a pixel, a white picture of more than about 8.4 million pixels would overflow a
    // 32-bit sum.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    }
    // An empty picture yields 0 instead of a division by zero. That 0 would pass the dark check in
    // save(), where inked() then fails it.
    return int(sum / std::max<qint64>(1, qint64(image.width()) * image.height()));
}

// Whether anything is drawn on the area: some pixel stands well apart from its first one.
bool inked(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return false;
    const int ground = QColor(image.pixel(inside.topLeft())).lightness();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Only lightness counts: over a ground of 255, a pixel at 195 is still ground and one
            // at 194 is ink. Two colours of equal lightness look the same here.
            if (std::abs(QColor(image.pixel(x, y)).lightness() - ground) > 60)
                return true;
        }
    }
    return false;
}

// Saves the shot and checks it is drawn in the look's appearance with something on it.
QImage save(QWidget &widget, const QString &what, const Look &look)
{
    QApplication::processEvents();
    const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/compact-") + what + QLatin1Char('-') +
        look.name + QStringLiteral(".png");
    const QImage picture = widget.grab().toImage();
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
    // An average from 96 to 160 fails under either theme. The large look uses the light theme and
    // takes the first branch.
    if (look.theme == AppTheme::light)
        EXPECT_GT(meanLightness(picture), 160) << file.toStdString() << " is drawn in the light appearance";
    else
        EXPECT_LT(meanLightness(picture), 96) << file.toStdString() << " is drawn in the dark appearance";
    EXPECT_TRUE(inked(picture, picture.rect())) << file.toStdString() << " shows nothing";
    return picture;
}

// The dock's button is shown inside the view and drawn in the shot.
void expectShown(const QImage &shot, PhoneRoutingView &view, QPushButton *button, const char *what)
{
    // A failed ASSERT leaves just this helper, which is why it returns void; the test itself goes
    // on to the next shot.
    ASSERT_TRUE(button->isVisibleTo(&view)) << what;
    const QRect area(button->mapTo(&view, QPoint(0, 0)), button->size());
    EXPECT_TRUE(view.rect().contains(area)) << what << " lies outside the view";
    EXPECT_TRUE(inked(shot, area)) << what << " is not drawn";
}
} // namespace

TEST(CompactScreenshots, RoutingSheetsAndDock)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    // The shots show every view at rest, not a row halfway through its spring.
    AccessibilitySettings::shared().setReduceMotion(true);
    // Runs on every way out of the test, so reduced motion does not leak into later tests in the
    // process.
    const auto restore = qScopeGuard([] { AccessibilitySettings::shared().setReduceMotion(false); });
    for (const Look &look : looks) {
        apply(look);
        // A fresh router for each look keeps locks, staging and undo steps from carrying over to
        // the next one.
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
            // Destination 1 was locked above, so this press is turned down and the picture catches
            // the answer.
            view->list()->press(1);
            // The refusal, and the staged take in the dock.
            const QImage staged = save(*view, QStringLiteral("destination-led"), look);
            expectShown(staged, *view, view->dock()->takeButton(), "the dock's Take button");

            // The staged take has to go first: the dock then offers Undo for the finished take,
            // and no Take button.
            controller.clearPending();
            controller.take(5, 0);
            router.settle(0);
            const QImage undo = save(*view, QStringLiteral("dock-undo"), look);
            expectShown(undo, *view, view->dock()->undoButton(), "the dock's Undo button");
            EXPECT_FALSE(view->dock()->takeButton()->isVisibleTo(view)) << "nothing is staged";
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
            // The source sheet is still open in this window, but a grab draws a widget with its
            // children and not its siblings, so it stays out of this picture.
            auto *device = new PhoneDeviceSheet(controller, &shell.window);
            device->resize(390, 600);
            device->show();
            save(*device, QStringLiteral("device-sheet"), look);
        }
    }
    // Theme, palette and text factor are shared, so without this later tests would run at the
    // large look's factor of 2.
    apply(looks.first());
}
