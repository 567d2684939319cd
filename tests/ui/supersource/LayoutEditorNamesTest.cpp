#include "app/DrawnTextChecks.h"

#include "ui/supersource/SuperSourceLayoutEditor.h"

#include <gtest/gtest.h>

// The layout editor lists sets and sources by the names the operator and the switcher gave them:
// the set menu, the source menus and every text read them as typed.
TEST(LayoutEditorNames, SetsAndSourcesShowTheirNamesAsTyped)
{
    const LookChecks::DesignStyle style;
    SuperSourceLayoutEditor::Input input;
    input.layout.name = DrawnTextChecks::hostileName;
    input.layout.group = DrawnTextChecks::hostileName;
    SuperSourceBox box;
    box.enabled = true;
    box.source = 1;
    box.size = 400;
    input.layout.boxes = {box};
    input.sources = {Port{1, PortKind::source, DrawnTextChecks::hostileName}};
    input.groups = {DrawnTextChecks::hostileName};
    input.sourceName = [](std::optional<qint64>) { return DrawnTextChecks::hostileName; };
    input.save = [](const SuperSourceLayout &) {};
    SuperSourceLayoutEditor editor(input);
    editor.show();
    QTest::qWait(0);
    const DrawnTextChecks::Walk walk = DrawnTextChecks::expectDrawnAsTyped(&editor);
    EXPECT_GT(walk.menusRead, 0) << "the set menu";
}
