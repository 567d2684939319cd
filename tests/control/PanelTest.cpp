/*
 * Tests the panels that narrow a router to chosen ports, along with port search and the presets
 * that belong to a panel. Showing a panel filters the visible ports, drops the current selection
 * and pending choice, and is remembered in the store under the router's id. Presets are tied to a
 * panel by its id, so they are copied and deleted with it. The controller reads both stores
 * through plain pointers and has to be destroyed before them.
 */
#include "ControllerFixture.h"

#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class PanelTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        const QDir dir(folder.path());
        salvos = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
        panels = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
        // The first place is for a label store, which these tests do without.
        rebuild(nullptr, salvos.get(), panels.get());
        connectWith();
    }

    void TearDown() override
    {
        controller.reset(); // before the stores it reads
        ControllerFixture::TearDown();
    }

    static QList<int> indexes(const QList<Port> &ports)
    {
        QList<int> made;
        for (const Port &port : ports)
            made.append(port.index);
        return made;
    }

    QTemporaryDir folder;
    std::unique_ptr<SalvoStore> salvos;
    std::unique_ptr<PanelStore> panels;
};

TEST_F(PanelTest, AShownPanelShowsItsOwnPortsInIndexOrderAndIsRememberedByTheStore)
{
    // The third field lists sources and the fourth destinations. Sources are left empty, and the
    // destinations are out of order with a 9 that this eight-output router lacks; the panel
    // therefore shows 2 and 5.
    const SubPanel studio{QUuid::createUuid(), QStringLiteral("Studio"), {}, {5, 2, 9}};
    controller->savePanel(studio);
    EXPECT_EQ(indexes(controller->visibleDestinations()), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}))
        << "nothing shown: the whole router";

    // Confirm mode holds a chosen source back until it is taken, which gives the panel change
    // something to drop.
    controller->setTakeMode(TakeMode::confirm);
    controller->focusDestination(4);
    controller->chooseSource(1);
    controller->setActivePanelID(studio.id);
    EXPECT_EQ(indexes(controller->visibleDestinations()), (QList<int>{2, 5}));
    EXPECT_TRUE(controller->visibleSources().isEmpty()) << "no sources chosen shows none";
    EXPECT_FALSE(controller->selectedDestination().has_value());
    EXPECT_FALSE(controller->hasStaging());
    EXPECT_EQ(panels->activeID(record.id), studio.id);

    // A new selection is made first, so that showing the same panel again has something it could
    // wrongly clear.
    controller->focusDestination(5);
    controller->setActivePanelID(studio.id);
    EXPECT_EQ(controller->selectedDestination(), 5) << "showing the same panel again changes nothing";
    EXPECT_EQ(controller->levelName(1), QStringLiteral("Audio"));
    // A level the state gives no name is called by its index plus one.
    EXPECT_EQ(controller->levelName(3), QStringLiteral("L4"));
}

TEST_F(PanelTest, SearchesMatchLabelsOrNumbersWordByWord)
{
    const QList<Port> ports{Port{0, PortKind::source, QStringLiteral("Cam 3"), std::nullopt},
                            Port{1, PortKind::source, QStringLiteral("Camera"), 3},
                            Port{2, PortKind::source, QStringLiteral("Cam 4"), 4},
                            Port{3, PortKind::source, QStringLiteral("Graphics"), std::nullopt}};
    // Each word may match in the label or in the number. Port 1 gets "cam" from "Camera" and "3"
    // from its device number. Port 2 stays out: its index plus one is 3, but its device number 4
    // takes precedence.
    EXPECT_EQ(indexes(RouterController::filter(ports, QStringLiteral("cam 3"))), (QList<int>{0, 1}));
    EXPECT_EQ(indexes(RouterController::filter(ports, QStringLiteral("4"))), (QList<int>{2, 3}))
        << "Graphics is port number 4";
    EXPECT_EQ(indexes(RouterController::filter(ports, QStringLiteral(" \t "))), (QList<int>{0, 1, 2, 3}));

    // A search of blanks filters nothing and does not count as searching; text in either of the
    // two fields does.
    controller->setSourceSearch(QStringLiteral(" \t "));
    EXPECT_FALSE(controller->isSearching());
    controller->setDestinationSearch(QStringLiteral("x"));
    EXPECT_TRUE(controller->isSearching());
}

TEST_F(PanelTest, DraftsDuplicatesAndDeletionsKeepPanelsAndTheirPresetsTogether)
{
    EXPECT_EQ(controller->newPanelDraft().name, QStringLiteral("Panel 1"));
    const SubPanel two{QUuid::createUuid(), QStringLiteral("Panel 2"), {}, {1}};
    const SubPanel three{QUuid::createUuid(), QStringLiteral("panel 3"), {}, {2}};
    controller->savePanel(two);
    controller->savePanel(three);
    // "panel 3" takes that number despite its lower case, and the free "Panel 1" is not gone back
    // to.
    EXPECT_EQ(controller->newPanelDraft().name, QStringLiteral("Panel 4"));

    controller->saveSalvo(QStringLiteral("A"), two.id);
    controller->saveSalvo(QStringLiteral("B"), two.id);
    controller->duplicatePanel(two);
    ASSERT_EQ(controller->panels().size(), 3);
    // Taken by value, because the panel is still needed after the deletions below change the list.
    const SubPanel copy = controller->panels().last();
    EXPECT_EQ(copy.name, QStringLiteral("Panel 2 Copy"));
    EXPECT_EQ(controller->salvoCount(two), 2);
    EXPECT_EQ(controller->salvoCount(copy), 2);

    controller->setActivePanelID(three.id);
    controller->deletePanel(two);
    EXPECT_EQ(controller->activePanelID(), three.id) << "another panel's deletion leaves the shown one";
    // Four presets existed after the duplication. Deleting the original removes its two and leaves
    // those of the copy.
    EXPECT_EQ(controller->salvos().size(), 2);
    controller->setActivePanelID(copy.id);
    // Deleting the panel on show also ends its showing, both in the controller and in the store,
    // so no id of a deleted panel is remembered.
    controller->deletePanel(copy);
    EXPECT_FALSE(controller->activePanelID().has_value());
    EXPECT_TRUE(controller->salvos().isEmpty());
    EXPECT_FALSE(panels->activeID(record.id).has_value());
}

} // namespace
