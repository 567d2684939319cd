// Every preset sheet and prompt ends its row one way: Cancel, then the button that confirms.
#include "PresetFixture.h"

#include "support/SheetChecks.h"
#include "ui/design/ThemeManager.h"
#include "ui/presets/LabelsEditor.h"
#include "ui/presets/PanelEditor.h"
#include "ui/presets/PasteLabelsSheet.h"
#include "ui/presets/PresetPrompts.h"

#include <gtest/gtest.h>

#include <QDialog>

TEST(PresetSheets, EveryOneEndsWithCancelThenTheButtonThatConfirms)
{
    // Installed before the sheets are built, so that they are created with the theme in place.
    ThemeManager::shared().install();
    PresetRouter router;
    router.addPanel(QStringLiteral("Studio A"), {0, 1});
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const auto ignore = [](const QString &) {};
    // Each sheet is built up front with the window as its parent, which owns it. The callbacks do
    // nothing of interest, since the buttons are looked at and never pressed. The number - 1
    // mapping turns a label numbered 1 into port 0.
    const std::pair<const char *, QDialog *> sheets[] = {
        {"New Preset",
         PresetPrompts::name(QStringLiteral("New Preset"), QStringLiteral("Captures every destination."),
                             QStringLiteral("Preset 1"), ignore, &window)},
        {"Rename Preset",
         PresetPrompts::name(QStringLiteral("Rename Preset"), QString(), QStringLiteral("Wide"), ignore,
                             &window)},
        {"panel editor", new PanelEditor(*router, router->panels()[0], false, &window)},
        {"labels editor", new LabelsEditor(*router, &window)},
        {"paste labels",
         new PasteLabelsSheet([](qint64 number, PortKind) { return number - 1; }, [](const ParsedLabels &) {},
                              &window)},
    };
    for (const auto &[name, sheet] : sheets) {
        // Adds the sheet's name to a failure inside the shared check, which could not otherwise
        // tell which one was open.
        SCOPED_TRACE(name);
        sheet->open();
        router.settle();
        // At least one matching row is demanded, so a sheet without such a row fails instead of
        // passing for lack of anything to check.
        EXPECT_GE(SheetChecks::expectCancelBeforeConfirm(sheet), 1)
            << "a row with Cancel and a confirming button";
        sheet->reject();
    }
}
