// The device panel's virtual panel menu in the toolbar, and the panels and presets of its compact
// "More" menu with the host's own fire confirmation, as the preset views fill them.
#include "PresetFixture.h"

#include "ui/design/EnvScope.h"
#include "ui/design/SheetPresenter.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/presets/PresetViews.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Shell {
    explicit Shell(PresetRouter &router)
    {
        PresetViews::install();
        QToolBar *bar = window.addToolBar(QStringLiteral("Device"));
        bar->setObjectName(QStringLiteral("detailToolBar"));
        host = new DevicePanelHost(*router, nullptr, &window);
        window.setCentralWidget(host);
        window.resize(1180, 760);
        window.show();
        QApplication::processEvents();
    }
    ~Shell() { EnvScope::withdraw(&window, EnvKey::vtPhoneLayout); }

    QMainWindow window;
    DevicePanelHost *host;
};

QStringList texts(QMenu &menu)
{
    Q_EMIT menu.aboutToShow();
    QStringList shown;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator() && action->text().isEmpty())
            shown << QStringLiteral("-");
        else
            shown << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
    }
    return shown;
}

QAction *item(QMenu &menu, const QString &text)
{
    Q_EMIT menu.aboutToShow();
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QMessageBox *fireQuestion(QWidget &window)
{
    for (auto *box : window.findChildren<QMessageBox *>(QStringLiteral("salvoFireConfirmation"))) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST(HostMenus, ToolbarPanelMenuNamesTheActivePanelAndOpensTheEditor)
{
    PresetRouter router;
    Shell shell(router);
    QToolButton *button = shell.host->panelMenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Full Router"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Switch virtual panel"));

    const SubPanel stage = router.addPanel(QStringLiteral("Stage & Floor"), {0, 1});
    router->setActivePanelID(stage.id);
    router.settle(0);
    EXPECT_EQ(button->text(), QStringLiteral("Stage && Floor"));
    EXPECT_EQ(
        texts(*button->menu()),
        (QStringList{QStringLiteral("Full Router"), QStringLiteral("Stage && Floor ✓"), QStringLiteral("-"),
                     QStringLiteral("New Virtual Panel…"), QStringLiteral("Edit Virtual Panels…")}));
    item(*button->menu(), QStringLiteral("Full Router"))->trigger();
    router.settle(0);
    EXPECT_EQ(router->activePanelID(), std::nullopt);
    EXPECT_EQ(button->text(), QStringLiteral("Full Router"));

    item(*button->menu(), QStringLiteral("New Virtual Panel…"))->trigger();
    EXPECT_TRUE(shell.host->presenter().identity().startsWith(QStringLiteral("panelEditor:")));
    shell.host->presenter().clear();
    item(*button->menu(), QStringLiteral("Edit Virtual Panels…"))->trigger();
    EXPECT_EQ(shell.host->presenter().identity(), QStringLiteral("sheet:VirtualPanels"));
    shell.host->presenter().clear();

    // The compact layout carries the same choice in its "More" menu instead.
    EnvScope::publish(&shell.window, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    EXPECT_FALSE(button->isVisible());
}

// What the open "More" menu offers follows every change it reads, as a second panel, an OSC client
// or an import makes them: nothing reopens it in between.
TEST(HostMenus, TheOpenCompactMenuFollowsWhatItShows)
{
    PresetRouter router;
    Shell shell(router);
    EnvScope::publish(&shell.window, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    QMenu &menu = *shell.host->compactMenu()->menu();
    Q_EMIT menu.aboutToShow(); // opened once
    const auto shown = [&menu] {
        QStringList now;
        for (const QAction *action : menu.actions())
            now << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
        return now;
    };
    ASSERT_TRUE(shown().contains(QStringLiteral("Direct ✓")));

    router->setTakeMode(TakeMode::confirm);
    router->saveSalvo(QStringLiteral("Morning"), std::nullopt);
    router.settle(0);
    const QStringList now = shown();
    EXPECT_TRUE(now.contains(QStringLiteral("Take ✓"))) << now.join(u'|').toStdString();
    EXPECT_TRUE(now.contains(QStringLiteral("Morning")));
    EXPECT_TRUE(now.contains(QStringLiteral("Manage Presets…")));
}

TEST(HostMenus, CompactPresetsAskBeforeFiring)
{
    PresetRouter router;
    Shell shell(router);
    EnvScope::publish(&shell.window, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    CompactMenu &more = *shell.host->compactMenu();
    QStringList shown = texts(*more.menu());
    EXPECT_TRUE(shown.contains(QStringLiteral("Presets…")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Manage Presets…")));

    router->saveSalvo(QStringLiteral("Morning"), std::nullopt);
    router.addPanel(QStringLiteral("Stage"), {0, 1});
    router->setActivePanelID(std::nullopt);
    router.settle(0);
    shown = texts(*more.menu());
    const qsizetype panels = shown.indexOf(QStringLiteral("Full Router ✓"));
    const qsizetype presets = shown.indexOf(QStringLiteral("Presets"));
    ASSERT_GE(panels, 1);
    EXPECT_EQ(shown[panels - 1], QStringLiteral("-"));
    EXPECT_EQ(shown.mid(panels, 5),
              (QStringList{QStringLiteral("Full Router ✓"), QStringLiteral("Stage"), QStringLiteral("-"),
                           QStringLiteral("New Virtual Panel…"), QStringLiteral("Edit Virtual Panels…")}));
    EXPECT_EQ(shown.mid(presets, 3),
              (QStringList{QStringLiteral("Presets"), QStringLiteral("Morning"),
                           QStringLiteral("Manage Presets…")}));

    const int was = *router->state().source(0, 0);
    router->take((was + 1) % 8, 0);
    router.settle();
    item(*more.menu(), QStringLiteral("Morning"))->trigger();
    auto *box = fireQuestion(shell.window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Fire “Morning”?"));
    QTest::keyClick(box, Qt::Key_Return); // Cancel answers Return
    router.settle();
    EXPECT_NE(*router->state().source(0, 0), was);

    item(*more.menu(), QStringLiteral("Morning"))->trigger();
    box = fireQuestion(shell.window);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("fireButton")), Qt::LeftButton);
    router.settle();
    EXPECT_EQ(*router->state().source(0, 0), was);

    item(*more.menu(), QStringLiteral("Manage Presets…"))->trigger();
    EXPECT_EQ(shell.host->presenter().identity(), QStringLiteral("sheet:Presets"));
}
