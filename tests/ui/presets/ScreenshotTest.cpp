// Renders each preset view in light and dark appearance for review.
#include "PresetFixture.h"

#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/presets/LabelBufferModel.h"
#include "ui/presets/LabelsEditor.h"
#include "ui/presets/PanelEditor.h"
#include "ui/presets/PanelManagerSheet.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/SalvoSheet.h"
#include "ui/presets/ScopeBar.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QVariantAnimation>

#ifndef VANTREL_SCREENSHOT_DIR
// Used when the build does not set a folder; being relative, it lands under the working directory.
// The value must be a string literal, since it is joined to other literals at compile time.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// Builds names such as "presets-scope-bar-light.png"; a scheme other than light is filed as dark.
// The folder must exist already, because saving does not create it. A failed save marks the test
// as failed but lets the remaining pictures be taken.
void save(QWidget &widget, const QString &name, AppTheme scheme)
{
    const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/presets-") + name +
        (scheme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

// A router with panels, two presets that differ from the routing, one that cannot fire and one
// that is live.
void seed(PresetRouter &router)
{
    router.addPanel(QStringLiteral("Studio A"), {0, 1, 2});
    router.addPanel(QStringLiteral("Edit Bay"), {3});
    router->saveSalvo(QStringLiteral("Morning Show"), std::nullopt);
    // Moving destination 0 after the save makes "Morning Show" differ from the routing. The move
    // of destination 1 further down does the same for "Newsroom".
    router->take((*router->state().source(0, 0) + 1) % 8, 0);
    router.settle();
    router->saveSalvo(QStringLiteral("Newsroom"), std::nullopt);
    // saveSalvo captures the current routing, so a preset with a hand-written route has to be put
    // into the store directly, under this router's id.
    router.salvos->add(
        Salvo{
            QUuid::createUuid(), QStringLiteral("Old Truck"), {Route{0, 40, 1}}, std::nullopt, std::nullopt},
        router->id());
    router->take((*router->state().source(1, 0) + 1) % 8, 1);
    router.settle();
    // Saving reads the store again, so the preset added behind the controller shows too.
    router->saveSalvo(QStringLiteral("Live Now"), std::nullopt);
    // No take follows this last save, which is why "Live Now" matches the routing.
    router.settle();
}

} // namespace

TEST(PresetScreenshots, EveryView)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        // The palette is worked out from the manager's scheme, so the theme has to be set first;
        // the other way round would apply the previous colours.
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        {
            // The empty states of both lists, on a router with no presets or panels.
            PresetRouter bare;
            // Declared after the router, so it is destroyed before it, and takes the sheets it
            // owns along while the router they refer to still exists.
            QWidget window;
            window.resize(1000, 700);
            window.show();
            auto *emptySheet = new SalvoSheet(*bare, &window);
            emptySheet->open();
            // Pending layout and paint work is run before each grab, so the picture shows the
            // finished view.
            QApplication::processEvents();
            save(*emptySheet, QStringLiteral("sheet-empty"), scheme);
            // Closed before the next one opens, so that two sheets are never open over the window
            // together.
            emptySheet->reject();
            auto *emptyManager = new PanelManagerSheet(*bare, &window);
            emptyManager->open();
            QApplication::processEvents();
            save(*emptyManager, QStringLiteral("panel-manager-empty"), scheme);
            emptyManager->reject();
        }
        PresetRouter router;
        seed(router);

        QWidget window;
        window.resize(1000, 700);
        window.show();
        ScopeBar bar(*router, {}, &window);
        bar.resize(1000, 40);
        // A child created after its parent was shown stays hidden until it is shown itself.
        bar.show();
        QApplication::processEvents();
        save(bar, QStringLiteral("scope-bar"), scheme);

        auto *sheet = new SalvoSheet(*router, &window);
        sheet->open();
        sheet->toggleExpansion(router->salvos()[0]);
        // Jumps the fade to its end, so the picture shows the opened row and not a frame partway
        // through.
        sheet->expansionFade()->setCurrentTime(sheet->expansionFade()->duration());
        QApplication::processEvents();
        save(*sheet, QStringLiteral("sheet"), scheme);
        sheet->askFire(router->salvos()[0]);
        QApplication::processEvents();
        save(*sheet->fireConfirmation().dialog(), QStringLiteral("fire-confirmation"), scheme);
        // Withdraws the pending question without firing, so the routing stays as seeded for the
        // views that follow.
        sheet->fireConfirmation().setFiring(std::nullopt);
        sheet->reject();

        auto *manager = new PanelManagerSheet(*router, &window);
        manager->open();
        QApplication::processEvents();
        save(*manager, QStringLiteral("panel-manager"), scheme);
        manager->reject();

        auto *editor = new PanelEditor(*router, router->panels()[0], false, &window);
        editor->open();
        // Gives the editor an unsaved change to show; rejecting it afterwards closes the sheet
        // without confirming.
        editor->add(PortKind::source, 30);
        QApplication::processEvents();
        save(*editor, QStringLiteral("panel-editor"), scheme);
        editor->reject();

        auto *labels = new LabelsEditor(*router, &window);
        labels->open();
        labels->copyXml();
        // Sets the second row through the edit role, the way a typed label reaches the model.
        labels->sources().setData(labels->sources().index(1), QStringLiteral("Camera Left"), Qt::EditRole);
        QApplication::processEvents();
        save(*labels, QStringLiteral("labels"), scheme);
        labels->reject();
    }
    // The theme and the application palette are shared by the whole process, so they are put back
    // to light for tests that run later.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}
