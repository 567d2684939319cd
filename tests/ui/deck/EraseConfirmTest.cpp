// The erase confirmation on the real sheet, opened as the group page opens it, with the
// application's erase runner and HyperDecks on loopback: nothing is erased without the exact
// phrase, nothing is sent on any way out, a plan that changes under the typing is refused, and a
// sheet fires once.
#include "EraseConfirmRig.h"

#include "ui/deck/DeckDisksCard.h"
#include "ui/deck/DeckSignalCard.h"
#include "ui/deck/DeckViews.h"
#include "ui/deck/EraseConfirmRow.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/VTSegment.h"
#include "ui/design/ViewServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace {
// The sheet reports decks by id; as sets, the expected and the reported decks compare without
// regard to order.
QSet<QUuid> ids(std::initializer_list<RouterConnection> decks)
{
    QSet<QUuid> made;
    for (const RouterConnection &deck : decks)
        made.insert(deck.id);
    return made;
}
} // namespace

// Follows one group from the opened sheet to the commands the decks receive. Deck D is recording
// and therefore blocked, Deck C gets unticked, and the press has to reach Deck A and Deck B alone.
TEST_F(EraseConfirmRig, NothingIsErasedWithoutTheExactPhrase)
{
    decksOf(4);
    startRecording(3);
    HyperDeckEraseConfirm &sheet = openGroup();
    ASSERT_EQ(sheet.rows().size(), 4);
    EXPECT_EQ(sheet.titleLabel()->text(), "Erase 3 of 4 decks");
    EXPECT_EQ(sheet.promptLabel()->text(), "Type DELETE to confirm") << "no deck has an offload proof";
    EXPECT_EQ(sheet.eraseButton()->text(), "Erase Anyway");

    EXPECT_EQ(sheet.rows().at(3)->look().line, "recording");
    EXPECT_TRUE(sheet.rows().at(3)->checkBox()->isHidden());
    // A click on the blocked row ticks nothing; a click on a row toggles it.
    QTest::mouseClick(sheet.rows().at(3), Qt::LeftButton);
    EXPECT_FALSE(sheet.included().contains(members.at(3).id));
    QTest::mouseClick(sheet.rows().at(2), Qt::LeftButton);
    EXPECT_EQ(sheet.included(), ids({members.at(0), members.at(1)}));
    // Four rows less the blocked one leave three that can be ticked, and one of those has just
    // been unticked, hence 2 of 3.
    EXPECT_EQ(sheet.selectionLabel()->text(), "2 of 3 ticked · 1 cannot be erased");
    shootErase(sheet, "confirm-group");

    // The misses are nothing at all, one letter short, one letter wrong, the group's name, a
    // deck's name, and the word that only a fully verified group accepts. Return is tried with
    // each, because it is a second way to fire and a disabled button alone need not stop it.
    for (const QString &miss : {QString(), QStringLiteral("DELET"), QStringLiteral("DELETF"), groupName,
                                QStringLiteral("Deck A"), QStringLiteral("ERASE")}) {
        type(sheet, miss);
        EXPECT_FALSE(sheet.eraseButton()->isEnabled()) << miss.toStdString();
        pressReturn(sheet);
        EXPECT_TRUE(confirmed.isEmpty()) << miss.toStdString();
        EXPECT_TRUE(sheet.isVisible());
    }
    // Outer spaces and letter case do not count.
    type(sheet, QStringLiteral("  delete "));
    EXPECT_TRUE(sheet.eraseButton()->isEnabled());
    pressReturn(sheet);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0].included, ids({members.at(0), members.at(1)}));
    EXPECT_EQ(confirmed[0].forced, confirmed[0].included) << "no deck of the press is fully verified";
    EXPECT_EQ(confirmed[0].phrase, "delete");
    // SetUp() removed the stored choice, so this is the default.
    EXPECT_EQ(confirmed[0].filesystem, HyperDeckFormatter::Filesystem::exfat);

    ASSERT_TRUE(runUntil(
        [&] { return linesOf(0, u"format: confirm") == 1 && linesOf(1, u"format: confirm") == 1; }, 30000));
    // The condition is never true, so this simply lets half a second of turns pass. A stray or
    // repeated command gets time to arrive before the counts below are taken as final.
    runUntil([] { return false; }, 500);
    for (int deck : {0, 1}) {
        EXPECT_EQ(linesOf(deck, u"format: confirm"), 1);
        EXPECT_EQ(linesOf(deck, u"format"), 2) << "one prepare and one confirm";
    }
    EXPECT_EQ(linesOf(2, u"format"), 0) << "unticked";
    EXPECT_EQ(linesOf(3, u"format"), 0) << "recording";
}

TEST_F(EraseConfirmRig, OneDeckTakesItsAddressAndNotItsName)
{
    decksOf(1);
    HyperDeckEraseConfirm &sheet = openGroup();
    EXPECT_EQ(sheet.titleLabel()->text(), "Erase 127.0.0.1");
    EXPECT_FALSE(sheet.selectionLabel()->isVisible());
    for (const QString &miss : {QStringLiteral("Deck A"), groupName, QStringLiteral("127.0.0.2")}) {
        type(sheet, miss);
        EXPECT_FALSE(sheet.eraseButton()->isEnabled()) << miss.toStdString();
    }
    // Only the recorded press matters from here on, so the deck need not be formatted.
    startRuns = false;
    type(sheet, QStringLiteral(" 127.0.0.1\t"));
    QTest::mouseClick(sheet.eraseButton(), Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0].phrase, "127.0.0.1");
}

// Every way out starts from a sheet that is ready to fire, with the right phrase typed and the
// button enabled, so a sheet that erased while closing would be caught.
TEST_F(EraseConfirmRig, NothingIsSentOnAnyWayOut)
{
    decksOf(2);
    // The runner is shared by the tests of the process and may already hold runs, so the count is
    // compared with this value and not with zero.
    const qsizetype runsBefore = HyperDeckEraseRunner::shared().runOrder().size();
    const QList<std::pair<const char *, std::function<void(HyperDeckEraseConfirm &)>>> ways{
        {"Cancel", [](HyperDeckEraseConfirm &s) { QTest::mouseClick(s.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](HyperDeckEraseConfirm &s) { QTest::keyClick(s.phraseField(), Qt::Key_Escape); }},
        {"close", [](HyperDeckEraseConfirm &s) { s.close(); }},
        {"cleared", [this](HyperDeckEraseConfirm &) { presenter->clear(); }},
    };
    for (const auto &[name, way] : ways) {
        HyperDeckEraseConfirm &sheet = openGroup();
        EXPECT_TRUE(sheet.phraseField()->text().isEmpty()) << name << ": a sheet starts empty";
        type(sheet, QStringLiteral("DELETE"));
        ASSERT_TRUE(sheet.eraseButton()->isEnabled());
        // The sheet may be gone after this call, so only the presenter and the rig are looked at
        // from here on.
        way(sheet);
        settle();
        EXPECT_FALSE(presenter->isPresented()) << name;
        EXPECT_TRUE(confirmed.isEmpty()) << name;
    }
    // Gives a run that one of the closed sheets started late the time to show up.
    runUntil([] { return false; }, 500);
    EXPECT_EQ(HyperDeckEraseRunner::shared().runOrder().size(), runsBefore);
    EXPECT_EQ(linesOf(0, u"format") + linesOf(1, u"format"), 0);
    for (const RouterConnection &deck : members)
        EXPECT_FALSE(HyperDeckEraseRunner::shared().job(deck.id));
}

// Fully verified decks let the group's name or ERASE through. When C0 of each deck falls back to
// "copied", the same press would destroy unproven clips and the phrase becomes DELETE.
TEST_F(EraseConfirmRig, AProofThatLapsesWhileTypingRefusesTheOldPhrase)
{
    decksOf(2);
    offloadReading(2);
    startRuns = false;
    HyperDeckEraseConfirm &sheet = openGroup();
    EXPECT_EQ(sheet.promptLabel()->text(), "Type Stage Rack — or the word ERASE — to confirm");
    EXPECT_EQ(sheet.eraseButton()->text(), "Erase");
    type(sheet, groupName);
    ASSERT_TRUE(sheet.eraseButton()->isEnabled());

    // The proof lapses and the press comes in the same turn, before the sheet redraws.
    QObject::connect(
        store->controller(*offload), &RouterController::changed, &sheet, [&] { pressReturn(sheet); },
        Qt::SingleShotConnection);
    // The change signal fires while publish() advances the clock, and the handler presses Return
    // there with the old phrase still in the field. The press is thus judged against the new plan,
    // although the sheet still shows the old one.
    publish(2, true, false);
    EXPECT_TRUE(confirmed.isEmpty());
    ASSERT_TRUE(sheet.changedSentence());
    EXPECT_EQ(
        *sheet.changedSentence(),
        "What this press would erase changed while you were typing, so the phrase changed with it: it asked "
        "for Stage Rack and now asks for DELETE. Read the rows again.");
    // The old phrase is wiped and the focus stays in the field, so a second Return cannot repeat
    // it and the new phrase can be typed at once.
    EXPECT_TRUE(sheet.phraseField()->text().isEmpty());
    EXPECT_EQ(sheet.focusWidget(), sheet.phraseField());
    settle();
    EXPECT_EQ(sheet.eraseButton()->text(), "Erase Anyway");
    shootErase(sheet, "confirm-refused");

    type(sheet, QStringLiteral("DELETE"));
    pressReturn(sheet);
    ASSERT_EQ(confirmed.size(), 1);
    // Both decks list an unverified clip, so both are passed on as forced.
    EXPECT_EQ(confirmed[0].forced, ids({members.at(0), members.at(1)}));
    EXPECT_EQ(formatLines(), 0);
}

// Two unproven decks ask for DELETE. Once one of them records, a single deck is left to erase and
// the phrase becomes its address, which makes the text already typed wrong.
TEST_F(EraseConfirmRig, ADeckThatStartsRecordingLeavesThePressAndALateDeckIsNeverListed)
{
    decksOf(2);
    HyperDeckEraseConfirm &sheet = openGroup();
    type(sheet, QStringLiteral("DELETE"));
    ASSERT_TRUE(sheet.eraseButton()->isEnabled());
    startRecording(1);
    settle();
    EXPECT_EQ(sheet.promptLabel()->text(), "Type 127.0.0.1 to confirm");
    EXPECT_FALSE(sheet.eraseButton()->isEnabled()) << "the old phrase no longer erases";
    pressReturn(sheet);
    EXPECT_TRUE(confirmed.isEmpty());
    EXPECT_TRUE(sheet.included().contains(members.at(1).id)) << "the tick stays while the deck is blocked";

    decksOf(1); // joins the group after the first show
    // The new deck is in `members` and so reaches the next plan(), but the sheet keeps to the two
    // rows it opened with.
    settle();
    EXPECT_EQ(sheet.rows().size(), 2);

    startRuns = false;
    type(sheet, QStringLiteral("127.0.0.1"));
    pressReturn(sheet);
    ASSERT_EQ(confirmed.size(), 1);
    // The blocked deck is still ticked, yet the press passes on only what the plan allows.
    EXPECT_EQ(confirmed[0].included, ids({members.at(0)}));
}

// The first sheet gets a double click and a further click, the second gets Return and then a
// click. Each may add one entry, so the count goes from 0 to 1 to 2.
TEST_F(EraseConfirmRig, ASheetFiresOnce)
{
    decksOf(1);
    startRuns = false;
    {
        HyperDeckEraseConfirm &sheet = openGroup();
        type(sheet, QStringLiteral("127.0.0.1"));
        QTest::mouseDClick(sheet.eraseButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.eraseButton(), Qt::LeftButton);
    }
    EXPECT_EQ(confirmed.size(), 1);
    settle();
    {
        HyperDeckEraseConfirm &sheet = openGroup();
        // Guarded, because the press may delete the sheet and its button with it, and a click
        // through a dangling pointer could crash the test.
        QPointer<QPushButton> erase = sheet.eraseButton();
        type(sheet, QStringLiteral("127.0.0.1"));
        pressReturn(sheet);
        if (erase)
            QTest::mouseClick(erase, Qt::LeftButton);
    }
    EXPECT_EQ(confirmed.size(), 2);
}

TEST_F(EraseConfirmRig, KeyboardOrderNamesAndTheFilesystem)
{
    decksOf(2);
    // Written before the sheet opens, so the sheet starts from a stored name that none of its
    // segments stands for.
    Prefs::shared().setText(HyperDeckEraseConfirm::filesystemKey, QStringLiteral("NTFS"));
    startRuns = false;
    HyperDeckEraseConfirm &sheet = openGroup();
    EXPECT_EQ(sheet.focusWidget(), sheet.phraseField());
    QList<QWidget *> expected{sheet.phraseField(), sheet.rows().at(0)->checkBox(),
                              sheet.rows().at(1)->checkBox(), sheet.allButton(), sheet.noneButton(),
                              // The segmented control is one stop: the first segment while none is picked.
                              sheet.filesystemPicker()->segments().at(0), sheet.cancelButton()};
    // The focus chain may hold widgets that take no focus; keep only the ones Tab reaches.
    QList<QWidget *> reached;
    // The focus chain is a ring, so the walk ends by count and not at a null. If a stop were
    // missing, the walk would come round to the phrase field again and the lists would differ.
    for (QWidget *w = sheet.phraseField(); reached.size() < expected.size(); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && w->isVisible())
            reached << w;
    EXPECT_EQ(reached, expected);
    EXPECT_EQ(sheet.rows().at(0)->checkBox()->accessibleName(), "Erase Deck A");
    EXPECT_EQ(sheet.phraseField()->accessibleName(), "Type DELETE to confirm");
    // While the button is disabled its description tells how to enable it; with the right phrase
    // typed, it tells what the press does.
    EXPECT_EQ(sheet.eraseButton()->accessibleDescription(), "Type the phrase above to enable this");

    // An unknown stored filesystem: no segment picked, the exFAT note, and exFAT sent.
    for (QAbstractButton *segment : sheet.filesystemPicker()->segments())
        EXPECT_FALSE(segment->isChecked());
    EXPECT_EQ(sheet.filesystemNoteLabel()->text(), "Mounts on macOS and Windows both.");
    // With nothing ticked there is no phrase to ask for, so the erase button is hidden and not
    // merely disabled, and the button that unticks has nothing left to do.
    QTest::mouseClick(sheet.noneButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.emptyLabel()->text(), "No decks are ticked, so this would erase nothing.");
    EXPECT_TRUE(sheet.eraseButton()->isHidden());
    EXPECT_FALSE(sheet.noneButton()->isEnabled());
    QTest::mouseClick(sheet.allButton(), Qt::LeftButton);
    // Picking a segment stores the choice at once, before any press, and the same choice has to
    // arrive in `confirmed` below.
    QTest::mouseClick(sheet.filesystemPicker()->segments().at(0), Qt::LeftButton);
    EXPECT_EQ(Prefs::shared().text(HyperDeckEraseConfirm::filesystemKey, {}), "HFS+");
    EXPECT_EQ(sheet.filesystemNoteLabel()->text(),
              "The Mac format. Mounts on macOS; Windows will not read it.");
    type(sheet, QStringLiteral("DELETE"));
    EXPECT_EQ(sheet.eraseButton()->accessibleDescription(), "Erases the media");
    pressReturn(sheet);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0].filesystem, HyperDeckFormatter::Filesystem::hfs);
}

// Goes the whole way from the panel through the slot sheet to the confirmation and the deck. This
// confirmation does not come from openGroup(), so `confirmed` stays out of it and the lines the
// deck received are the evidence.
TEST_F(EraseConfirmRig, TheDeckPanelErasesASlotThroughTheRealSheets)
{
    // The view services are shared by the process and the installed hooks lead to this rig's
    // store. The destructor takes them out even when a failed ASSERT leaves the test early.
    struct RealSheets {
        explicit RealSheets(ConnectionStore &store)
        {
            DeckViews::install([&store]() -> ConnectionStore & { return store; });
        }
        ~RealSheets()
        {
            ViewServices &views = ViewServices::shared();
            views.deckSlotEraseSheet = nullptr;
            views.deckEraseConfirm = nullptr;
            views.deviceSheets.remove(QStringLiteral("Deck/Settings"));
            views.deviceSheets.remove(QStringLiteral("Deck/Connections"));
        }
    } sheets(*store);
    decksOf(1);
    RouterController &controller = *store->controller(members.first());
    HyperDeckView &panel = open(controller);
    EXPECT_FALSE(panel.disksCard()->settingsButton()->isHidden());
    EXPECT_FALSE(panel.signalCard()->connectionsButton()->isHidden());
    panel.eraseSlot(1);
    settle();
    auto *slotSheet = qobject_cast<HyperDeckEraseSheet *>(panel.presenter()->dialog());
    ASSERT_TRUE(slotSheet);
    slotSheet->acknowledgement()->setChecked(true);
    QTest::mouseClick(slotSheet->eraseButton(), Qt::LeftButton);
    // The presenter needs some turns to replace the slot sheet with the confirmation, so the
    // dialog is fetched again only afterwards.
    settle();
    auto *confirm = qobject_cast<HyperDeckEraseConfirm *>(panel.presenter()->dialog());
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->titleLabel()->text(), "Erase 127.0.0.1");
    shootErase(*confirm, "confirm-deck");
    // The wrong phrase must leave the sheet open, as the right one is typed into the same sheet
    // next.
    type(*confirm, QStringLiteral("Deck A"));
    pressReturn(*confirm);
    EXPECT_EQ(linesOf(0, u"format"), 0);
    type(*confirm, QStringLiteral("127.0.0.1"));
    pressReturn(*confirm);
    ASSERT_TRUE(runUntil([&] { return linesOf(0, u"format: confirm") == 1; }, 30000));
    EXPECT_EQ(linesOf(0, u"format"), 2);
}
