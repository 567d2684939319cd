// The panel's erase road with stand-in sheets in the slots the erase views fill: a simulated
// deck is formatted in two steps, a real deck's erase reaches the runner and the fixture only
// after the confirmation, and Cancel at either sheet sends nothing.
#include "DeckPanelRig.h"

#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "ui/deck/DeckDisksCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/Spinner.h"
#include "ui/design/ViewServices.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {
struct StandInSheets {
    std::function<void(const QString &, const QString &)> erase;
    std::function<QList<ErasePlanRow>()> plan;
    std::function<void(const QString &, const QSet<QUuid> &, const QSet<QUuid> &, const QString &)> confirm;
    QPointer<QDialog> slotSheet;
    QPointer<QDialog> confirmSheet;

    StandInSheets()
    {
        ViewServices &views = ViewServices::shared();
        views.deckSlotEraseSheet = [this](RouterController &, int, auto action, QWidget *window) {
            erase = action;
            slotSheet = new QDialog(window);
            return slotSheet.data();
        };
        views.deckEraseConfirm = [this](RouterController &, auto rows, auto action, QWidget *window) {
            plan = rows;
            confirm = action;
            confirmSheet = new QDialog(window);
            return confirmSheet.data();
        };
    }
    ~StandInSheets()
    {
        ViewServices::shared().deckSlotEraseSheet = nullptr;
        ViewServices::shared().deckEraseConfirm = nullptr;
    }
};

bool anyFormat(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.startsWith("format"))
            return true;
    }
    return false;
}
} // namespace

TEST_F(DeckPanelRig, ASimulatedDeckFormatsInTwoStepsAndShowsTheOutcome)
{
    StandInSheets sheets;
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    ASSERT_FALSE(panel.disksCard()->eraseButton()->isHidden());
    QMenu menu;
    panel.disksCard()->fillEraseMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    menu.actions().constFirst()->trigger();
    ASSERT_TRUE(sheets.erase);
    sheets.erase("HFS+", "");
    sheets.slotSheet->accept();
    EXPECT_FALSE(panel.pendingErase()) << "a simulated deck gets no confirmation sheet";
    ASSERT_TRUE(runUntil([&] {
        settle();
        const auto &readout = panel.disksCard()->readout();
        return readout && readout->text == "Slot 1 formatted as HFS+.";
    }));
    EXPECT_EQ(controller.deviceConfig().raw.value("format.token"), "");
    shoot(panel, "demo-erased");

    // A slot the simulated deck does not have: its refusal is told, never an endless "Erasing".
    panel.slotEraseChosen(7, "exFAT", "");
    ASSERT_TRUE(runUntil([&] {
        settle();
        const auto &readout = panel.disksCard()->readout();
        return readout && !readout->working;
    }));
    EXPECT_TRUE(panel.disksCard()->readout()->fault);
    EXPECT_TRUE(panel.disksCard()->readout()->text.contains("NOT erased"));
}

TEST_F(DeckPanelRig, ARealDeckErasesOnlyAfterTheConfirmation)
{
    StandInSheets sheets;
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);

    // Cancel at the slot sheet, then at the confirmation: nothing goes to the deck.
    panel.eraseSlot(2);
    sheets.slotSheet->reject();
    settle();
    panel.eraseSlot(2);
    sheets.erase("exFAT", "Vol");
    sheets.slotSheet->accept();
    settle();
    ASSERT_TRUE(panel.pendingErase());
    ASSERT_TRUE(sheets.confirmSheet);
    sheets.confirmSheet->reject();
    settle();
    EXPECT_FALSE(panel.pendingErase());
    runUntil([] { return false; }, 300);
    EXPECT_FALSE(anyFormat(device.lines));

    panel.eraseSlot(2);
    sheets.erase("exFAT", "  Vol  ");
    sheets.slotSheet->accept();
    settle();
    ASSERT_TRUE(sheets.plan);
    const QList<ErasePlanRow> rows = sheets.plan();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.constFirst().block) << "a connected, stopped HyperDeck may be erased";
    sheets.confirm("exFAT", {controller.connection().id}, {}, "127.0.0.1");
    // The deck holds its answer to the confirm, so the running erase is seen for certain: a quick
    // loopback deck otherwise finishes before the panel is looked at.
    const QString confirmLine = "format: confirm: " + device.token;
    device.ignored << confirmLine;
    sheets.confirmSheet->accept();
    // While the erase runs its readout turns a spinner; the outcome takes its place.
    ASSERT_TRUE(runUntil([&] { return device.lines.contains(confirmLine); }, 20000));
    // Only the chosen slot, under the name without its blanks.
    QStringList prepares;
    for (const QString &line : std::as_const(device.lines)) {
        if (line.startsWith("format: slot id: "))
            prepares << line;
    }
    EXPECT_EQ(prepares, QStringList{"format: slot id: 2 prepare: exFAT name: Vol"});
    settle();
    ASSERT_TRUE(panel.disksCard()->readout());
    EXPECT_TRUE(panel.disksCard()->readout()->working);
    EXPECT_TRUE(panel.disksCard()->readoutSpinner()->isVisible());
    EXPECT_TRUE(panel.disksCard()->readoutSpinner()->isTurning());
    device.ignored.clear();
    device.write("200 ok\n");
    ASSERT_TRUE(runUntil(
        [&] { return !HyperDeckEraseRunner::shared().isErasing(controller.connection().id); }, 20000));
    settle();
    ASSERT_TRUE(panel.disksCard()->readout());
    EXPECT_FALSE(panel.disksCard()->readout()->working);
    EXPECT_FALSE(panel.disksCard()->copyLog()->isHidden());
    EXPECT_FALSE(panel.disksCard()->readoutSpinner()->isVisible());
    EXPECT_FALSE(panel.disksCard()->readoutSpinner()->isTurning());
}

// A volume name reads in the erase menu as the deck reports it, an ampersand included.
TEST_F(DeckPanelRig, TheEraseMenuShowsAVolumeNameAsWritten)
{
    StandInSheets sheets;
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    device.write("502 slot info:\nslot id: 1\nstatus: mounted\nvolume name: R&D\n\n");
    ASSERT_TRUE(runUntil([&] { return controller.deviceConfig().raw.value("slot.1.volume name") == "R&D"; }));
    settle();
    QMenu menu;
    panel.disksCard()->fillEraseMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_EQ(menu.actions().constFirst()->iconText(), "Erase Slot 1 (R&D)…");
}

TEST_F(DeckPanelRig, ARecordingDeckCannotBeErasedAndSaysWhy)
{
    StandInSheets sheets;
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    device.transport["status"] = "record";
    device.write(device.transportBlock(508));
    ASSERT_TRUE(
        runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "record"; }));
    settle();
    QToolButton *erase = panel.disksCard()->eraseButton();
    EXPECT_FALSE(erase->isEnabled());
    EXPECT_EQ(erase->toolTip(), "The deck is recording — erasing is blocked until the take ends.");
    const QList<ErasePlanRow> rows = panel.erasePlanForThisDeck();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.constFirst().block);
}

TEST(DeckSlotsTest, EraseReadoutsAndTitles)
{
    using Job = DeckSlots::Job;
    EXPECT_EQ(DeckSlots::readout(Job{"reading clips", std::nullopt, "t", true}, {})->text,
              "Erasing — reading clips");
    EXPECT_FALSE(DeckSlots::readout(Job{"", QString("done — slot 1"), "t", true}, {})->fault);
    EXPECT_TRUE(DeckSlots::readout(Job{"", QString("Done"), "t", true}, {})->fault);
    EXPECT_FALSE(DeckSlots::readout(Job{"", QString("refused"), "t", false}, {})->fault);
    const auto nothing = DeckSlots::readout(std::nullopt, {{"format.outcome", "Nothing to erase"}});
    EXPECT_TRUE(nothing->fault);
    EXPECT_TRUE(nothing->log.isEmpty());
    EXPECT_FALSE(DeckSlots::readout(std::nullopt, {{"format.outcome", ""}}));
    const QMap<QString, QString> config{{"slot.1.status", "mounted"},
                                        {"slot.2.status", "error"},
                                        {"slot.3.status", "empty"},
                                        {"slot.1.volume name", " Media "}};
    EXPECT_EQ(DeckSlots::erasable(config, {1, 2, 3, 4}), (QList<int>{1, 2}));
    EXPECT_EQ(DeckSlots::eraseTitle(config, 1), "Erase Slot 1 (Media)…");
    EXPECT_EQ(DeckSlots::eraseTitle(config, 2), "Erase Slot 2…");
    const DeckSlot mounted =
        DeckSlot::read({{"slot.1.status", "mounted"}, {"slot.1.slot name", "  SD 1 "}}, 1);
    EXPECT_EQ(mounted.secondLine(), "SD 1 · Ready");
    EXPECT_TRUE(mounted.active) << "no slot id reported counts slot 1 active";
    EXPECT_EQ(DeckSlot::read({{"slot.1.status", "mounting"}, {"slot.1.slot name", "SD"}}, 1).secondLine(),
              "Mounting…");
    EXPECT_FALSE(DeckSlot::read({{"slot.1.remaining size", "-1"}, {"slot.1.total size", "9"}}, 1).capacity);
}
