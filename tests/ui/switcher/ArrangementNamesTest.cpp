/*
 * Saves an arrangement under an awkward name, then has the drawn texts of the sheet and of the
 * Recall question compared with the name as typed.
 */
#include "SwitcherFixture.h"

#include "app/DrawnTextChecks.h"

#include "groups/MultiViewPresetStore.h"
#include "ui/switcher/ATEMArrangementsCard.h"
#include "ui/switcher/ATEMMultiViewSheet.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A saved arrangement's name reads as typed on its chip, its menu and its Recall question, and
// the chip's Delete is drawn as destructive.
TEST(ArrangementNames, TheChipItsMenuAndTheRecallQuestionShowTheNameAsTyped)
{
    QTemporaryDir folder;
    MultiViewPresetStore store(folder.filePath(QStringLiteral("multiviewpresets.json")),
                               folder.filePath(QStringLiteral("old.json")));
    DemoSwitcher demo;
    // Declared before the sheet, so the style is in place when the sheet is built and outlives it.
    const LookChecks::DesignStyle style;
    ATEMMultiViewSheet sheet(*demo.controller, store);
    sheet.show();
    demo.settle(0);
    sheet.saveCurrent(DrawnTextChecks::hostileName);
    demo.settle(0);
    ASSERT_EQ(sheet.arrangements()->chips().size(), 1);
    const DrawnTextChecks::Walk walk = DrawnTextChecks::expectDrawnAsTyped(&sheet);
    // Guards against a walk that met no menu and would pass without having read one.
    EXPECT_GT(walk.menusRead, 0) << "the chip's menu";

    static_cast<QAbstractButton *>(sheet.arrangements()->chips()[0])->click();
    auto *confirm = qobject_cast<QMessageBox *>(sheet.openDialog());
    ASSERT_TRUE(confirm);
    DrawnTextChecks::expectDrawnAsTyped(confirm);
    // Closes the question without pressing its Recall button.
    confirm->reject();
}
