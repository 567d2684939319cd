// The projector panel over the PJLink driver and a projector on loopback: power with its
// standby confirmation, mutes and inputs as writes, a refusal put back, and the panel's looks.
#include "../../drivers/devices/PJLinkFixture.h"
#include "DevicePanelRig.h"
#include "core/TransferSecrets.h"
#include "ui/design/CardScroll.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StatusLamp.h"
#include "ui/devices/ProjectorView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Joins a scripted projector to the panel. The panel pointer is null until open() has run, so each
// test calls open() before touching it and sets beforehand any projector value that the first
// readings must show.
struct ProjectorPanel : DevicePanelRig {
    PJLinkFixture projector;
    ProjectorView *panel = nullptr;

    // The class goes both to the fixture's own field and to its CLSS answer, so that the two
    // agree. The panel is built only after start() has been given a condition on pjlink.lamps, so
    // that it opens over a map that already holds readings.
    void open(int projectorClass = 1)
    {
        projector.projectorClass = projectorClass;
        projector.values[QStringLiteral("CLSS")] = QString::number(projectorClass);
        start(record(QStringLiteral("Hall A"), RouterVendor::pjlinkProjector, projector.port()),
              [&] { return config().contains(QStringLiteral("pjlink.lamps")); });
        panel = show<ProjectorView>();
    }
    // Counts over everything the projector has received since it started, so expectations are
    // running totals: the second press on input 32 waits for 2, not 1.
    int count(const QString &command) const { return projector.commands().count(command); }
    // Reads the lamp as a screen reader would. The text is a word for the tone, a comma and the
    // lamp's own word, so one comparison covers both.
    QString lampValue(const QString &title) const
    {
        return QAccessible::queryAccessibleInterface(panel->lamp(title))->text(QAccessible::Value);
    }
};

TEST_F(ProjectorPanel, StandbyIsSentOnlyAfterTheConfirmation)
{
    open();
    EXPECT_FALSE(panel->onButton()->isEnabled());
    // The click returns while the question is still open, so the box can be inspected and pressed
    // from here.
    QTest::mouseClick(panel->standbyButton(), Qt::LeftButton);
    auto *box = qobject_cast<QMessageBox *>(panel->presenter()->dialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Put Hall A in standby?");
    screenshot(panel->window(), QStringLiteral("projector-standby"));
    box->button(QMessageBox::Cancel)->click();
    // Let pending work run before counting; a count of 0 taken straight after Cancel could only
    // mean that a command had not yet left.
    settle();
    EXPECT_FALSE(panel->presenter()->isPresented());
    EXPECT_EQ(count("%1POWR 0"), 0);

    // Asks again without the button. The first box has been dismissed, so the pointer has to be
    // fetched anew.
    panel->confirmStandby();
    box = qobject_cast<QMessageBox *>(panel->presenter()->dialog());
    // The confirming button is found by its role, which keeps the test independent of its wording.
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    ASSERT_TRUE(until([&] { return count("%1POWR 0") == 1; }));
    EXPECT_FALSE(panel->presenter()->isPresented());
    // A command leaves the map alone: the lamp waits for the projector's own answer.
    EXPECT_EQ(config().value("pjlink.power"), "1");
}

TEST_F(ProjectorPanel, PowerProgressGatesTheControls)
{
    // Set before open(), so that the panel's first look is already the transition.
    projector.values[QStringLiteral("POWR")] = QStringLiteral("3");
    open();
    EXPECT_EQ(lampValue("POWER"), "needs attention, Warming up");
    EXPECT_FALSE(panel->onButton()->isEnabled());
    EXPECT_FALSE(panel->standbyButton()->isEnabled());
    EXPECT_FALSE(panel->pictureCard()->isEnabled());
    EXPECT_EQ(panel->transitionNote()->text(),
              "Warming up — the projector takes no commands until it finishes.");
    // Changing the fixture's value sends nothing by itself. The map follows when the driver next
    // asks, hence the wait.
    projector.values[QStringLiteral("POWR")] = QStringLiteral("0");
    ASSERT_TRUE(until([&] { return config().value("pjlink.power") == "0"; }));
    EXPECT_TRUE(panel->onButton()->isEnabled());
    EXPECT_FALSE(panel->standbyButton()->isEnabled());
    QTest::mouseClick(panel->onButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return count("%1POWR 1") == 1; }));
    // The lamp still says Standby although the projector has received the On command: sending is
    // not taken as proof of the new state.
    EXPECT_EQ(lampValue("POWER"), "off, Standby");
}

TEST_F(ProjectorPanel, MutesAndInputsAreWrittenAndARefusalIsPutBack)
{
    open();
    // Rows follow the order of the projector's input list: row 0 is code 11 and row 2 is code 32.
    ASSERT_EQ(panel->inputRows().size(), 3);
    EXPECT_TRUE(panel->inputRows()[1]->isChecked());
    // A class 1 projector has no input names: the type word and the code name its inputs.
    EXPECT_EQ(panel->inputRows()[0]->accessibleName(), "RGB 1, 11");
    QTest::mouseClick(panel->inputRows()[2], Qt::LeftButton);
    EXPECT_TRUE(panel->inputRows()[2]->isChecked());
    ASSERT_TRUE(until([&] { return count("%1INPT 32") == 1; }));
    // The selected input pressed again is written again and stays selected.
    QTest::mouseClick(panel->inputRows()[2], Qt::LeftButton);
    EXPECT_TRUE(panel->inputRows()[2]->isChecked());
    EXPECT_FALSE(panel->inputRows()[1]->isChecked());
    ASSERT_TRUE(until([&] { return count("%1INPT 32") == 2; }));
    settle();
    EXPECT_TRUE(panel->inputRows()[2]->isChecked());
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(panel->inputRows()[2]);
    EXPECT_TRUE(spoken->state().checked);

    // Taken here and compared at the end: mute changes, a refusal and the polls between them must
    // update the panel without building the input rows again.
    const int builds = panel->rowBuilds();
    // Video mute alone is written as 11. Unlike power, the new value is expected in the map after
    // settle(), with no wait for a changed reading.
    panel->videoMute()->click();
    settle();
    EXPECT_EQ(config().value("pjlink.avmute"), "11");
    EXPECT_EQ(lampValue("PICTURE"), "needs attention, muted");
    ASSERT_TRUE(until([&] { return count("%1AVMT 11") == 1; }));

    // From here the projector refuses each AVMT set, while the value it reports stays under its
    // own control.
    projector.setReplies[QStringLiteral("AVMT")] = QStringLiteral("ERR2");
    panel->audioMute()->click();
    // Must be checked before the event loop runs again: the switch shows the operator's choice at
    // once and goes back only after the refusal.
    EXPECT_TRUE(panel->audioMute()->isChecked());
    ASSERT_TRUE(until([&] { return controller->lastError().has_value(); }));
    // The projector answers a refused set on its own line; the next poll shows what it holds.
    EXPECT_TRUE(until([&] { return !panel->audioMute()->isChecked(); }))
        << config().value("pjlink.avmute").toStdString();
    EXPECT_EQ(panel->rowBuilds(), builds);
}

TEST_F(ProjectorPanel, ClassTwoShowsFreezeFaultsAndLamps)
{
    // One digit per part, fan first and lamp second: 1 is a warning and 2 an error. The tooltip
    // puts the error first, so Lamp comes before Fan.
    projector.values[QStringLiteral("ERST")] = QStringLiteral("120000");
    // Pairs of hours and state: lamp 1 has 1532 hours and is on, lamp 2 has 20 hours and is off.
    projector.values[QStringLiteral("LAMP")] = QStringLiteral("1532 1 20 0");
    open(2);
    // open() waits for the lamp reading only, so the freeze and filter readings need a wait of
    // their own.
    ASSERT_TRUE(
        until([&] { return config().contains("pjlink.freeze") && config().contains("pjlink.filter"); }));
    EXPECT_TRUE(panel->freeze()->isVisibleTo(panel));
    EXPECT_FALSE(panel->lamp("FREEZE")->isHidden());
    EXPECT_EQ(lampValue("HEALTH"), "on, 2 faults");
    EXPECT_EQ(panel->lamp("HEALTH")->toolTip(), "Lamp: error · Fan: warning");
    const auto rows = panel->aboutRows();
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("Lamp 2 hours"), QStringLiteral("20 · off"))));
    EXPECT_TRUE(rows.contains(qMakePair(QStringLiteral("PJLink"), QStringLiteral("Class 2"))));
    screenshot(panel, QStringLiteral("projector-faults"));
}

// Picture, Input and About scroll within their column; Power and Status show whole.
TEST_F(ProjectorPanel, TheListCardsScrollWithinTheirColumn)
{
    open(2);
    for (const char *name : {"pictureCard", "inputCard", "aboutCard", "powerCard", "statusCard"}) {
        auto *card = panel->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(card, nullptr) << name;
        const auto *scroll = card->findChild<CardScroll *>();
        const bool scrolls = QByteArray(name) != "powerCard" && QByteArray(name) != "statusCard";
        // A card without a CardScroll and a card whose CardScroll has nothing to scroll both count
        // as not scrolling.
        EXPECT_EQ(scroll != nullptr && scroll->isScrolling(), scrolls) << name;
    }
}

TEST_F(ProjectorPanel, EveryControlIsReachableByTab)
{
    open();
    screenshot(panel, QStringLiteral("projector-on"));
    panel->activateWindow();
    QSet<QWidget *> reached;
    // The walk starts at Standby because the projector is on: the On button is disabled then and
    // could not take focus.
    QWidget *first = panel->standbyButton();
    first->setFocus();
    // The set ignores repeats, so going round more than once does no harm. The 30 presses must
    // stay above the number of tab stops in the panel.
    for (int i = 0; i < 30; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(panel->videoMute()));
    EXPECT_TRUE(reached.contains(panel->audioMute()));
    // Every input row has to be a tab stop of its own; reaching just the checked row is not
    // enough.
    for (QPushButton *row : panel->inputRows())
        EXPECT_TRUE(reached.contains(row)) << row->objectName().toStdString();
}

} // namespace
