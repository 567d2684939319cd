// The recording card on a rack of three HyperDecks on loopback, the signal and Ki Pro cards, and
// the screenshots of the panel as operators see it.
#include "DeckPanelRig.h"
#include "PickerFace.h"

#include "core/RouterDriver.h"
#include "support/SheetChecks.h"
#include "ui/deck/DeckRecordingCard.h"
#include "ui/deck/DeckSignalCard.h"
#include "ui/deck/DeckTransportCard.h"
#include "ui/deck/KiProDeckCard.h"
#include "ui/deck/RecordPrefixField.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {
// Emits the driver's event signal directly, so the controller takes the values as if the device
// had reported them, with no traffic on the wire. Both callers then advance the clock by
// configFlushMs and settle before they read the panel.
void inject(RouterController &controller, const QMap<QString, QString> &changes)
{
    Q_EMIT controller.driver()->event(DriverEvent::ConfigurationChanged{changes});
}
} // namespace

TEST_F(DeckPanelRig, TheFillMenuNamesThisDeckOrTheWholeRack)
{
    RouterController &one = fixtureDeck("1 Deck");
    RouterController &two = fixtureDeck("2 Deck");
    RouterController &three = fixtureDeck("3 Deck");
    // The number at the front of each name and the order in the group agree here, so the expected
    // 1, 2 and 3 hold by either source.
    group("Rack A", {one.connection().id, two.connection().id, three.connection().id});
    HyperDeckFixture &deckTwo = *decks.at(1);
    deckTwo.configuration["append timestamp"] = "true";
    // The fixture's stored setting and this pushed 511 block both say true, and the blank line
    // ends the block. Filling the menu before the controller has taken it in would work from the
    // old state, hence the wait that follows.
    deckTwo.write("511 configuration:\nappend timestamp: true\n\n");
    ASSERT_TRUE(runUntil([&] { return two.deviceConfig().raw.value("config.append timestamp") == "true"; }));
    HyperDeckView &panel = open(two);
    DeckRecordingCard &card = *panel.recordingCard();

    QMenu menu;
    // The date in the titles follows the time passed in, so 20260301 depends on the rig's clock
    // and not on the day the test runs.
    card.fillMenu(menu, panel.state(), clock.now());
    QStringList titles;
    // Headings are actions too, so they count in the index: 0 and 2 are the headings, 1 and 3 the
    // entries triggered below.
    for (QAction *action : menu.actions())
        titles << action->text();
    EXPECT_EQ(
        titles,
        (QStringList{"This deck", "CAM_20260301_2", "All 3 decks in Rack A", "CAM_20260301_2 — and 2 more"}));

    // This deck: the prefix, then the deck's own time stamp off.
    menu.actions().at(1)->trigger();
    // Waits for the second of the two commands. Once it has arrived, the prefix must already be in
    // the list if the order was kept.
    ASSERT_TRUE(runUntil([&] { return deckTwo.lines.contains("configuration: append timestamp: false"); }));
    const qsizetype prefixAt = deckTwo.lines.indexOf("configuration: record prefix: CAM_20260301_2");
    // A missing line gives -1, which would pass the less-than check below, so its presence is
    // settled first.
    ASSERT_GE(prefixAt, 0);
    EXPECT_LT(prefixAt, deckTwo.lines.indexOf("configuration: append timestamp: false"));

    // The whole rack: every deck gets its own number.
    menu.actions().at(3)->trigger();
    // The decks stand in the order they were made, so index 0 expects CAM_20260301_1 and index 2
    // expects CAM_20260301_3. Each deck has its own connection, so each is waited for in turn.
    for (int i = 0; i < 3; ++i) {
        const QString line = QStringLiteral("configuration: record prefix: CAM_20260301_%1").arg(i + 1);
        EXPECT_TRUE(runUntil([&] { return decks.at(i)->lines.contains(line); })) << line.toStdString();
    }
    shoot(panel, "rack");
}

TEST_F(DeckPanelRig, AnUnnumberedDeckIsToldWhyAndPositionsShowTheirFileSafeForm)
{
    RouterController &controller = fixtureDeck("Deck");
    HyperDeckView &panel = open(controller);
    DeckRecordingCard &card = *panel.recordingCard();
    QMenu menu;
    card.fillMenu(menu, panel.state(), clock.now());
    // With no number in the name and no group, the menu holds one entry that explains what to do,
    // and no headings or prefixes.
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().constFirst()->text(),
              "Put this deck’s number at the front of its name, or put the deck "
              "in a deck group, to fill by date and number.");
    // Letters are raised to capitals and the space is dropped, so "Cam 2" becomes CAM2. "PGM" is
    // already in its file form, so nothing is shown, yet the accessible name still says what would
    // be used. With "--" nothing is left over, and the line says so.
    const struct {
        const char *typed;
        const char *shown;
        const char *spoken;
    } cases[] = {{"pgm", "PGM", "Would go in the filename as PGM"},
                 {"PGM", "", "Would go in the filename as PGM"},
                 {"Cam 2", "CAM2", "Would go in the filename as CAM2"},
                 {"--", "Nothing for the name", "Nothing here can go in a filename"},
                 {"", "", ""}};
    for (const auto &c : cases) {
        store->setPosition(controller.connection().id, c.typed);
        settle();
        // A hidden line counts as an empty string, so the rows for "PGM" and for no position check
        // that the line is hidden or blank, whatever text it may still hold.
        EXPECT_EQ(card.fileSafeLine()->isHidden() ? QString() : card.fileSafeLine()->text(), c.shown)
            << c.typed;
        EXPECT_EQ(card.fileSafeLine()->accessibleName(), c.spoken) << c.typed;
    }
    // Once the app owns the deck's prefix, the position really goes into file names.
    store->setPosition(controller.connection().id, "iso");
    // Noting the prefix for this deck is what turns the wording from "Would go" to "Goes"; the
    // position alone does not.
    store->noteNamedPrefix("CAM", controller.connection().id);
    settle();
    EXPECT_EQ(card.fileSafeLine()->accessibleName(), "Goes in the filename as ISO");
    EXPECT_EQ(card.fileSafeLine()->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::tertiaryLabel))
        << "a quiet line in the tertiary label colour as it is";

    // At the largest text sizes the fields are not held narrow and the line starts on the left.
    EXPECT_EQ(card.positionField()->maximumWidth(), 140);
    EXPECT_EQ(card.prefixField()->maximumWidth(), 108);
    // The scale is shared, so one call reaches both fields. The new limits are read at once with
    // no settle between, so the card must apply them within the call.
    TypeScale::shared().setFactor(4);
    EXPECT_GT(card.positionField()->maximumWidth(), 140);
    EXPECT_GT(card.prefixField()->maximumWidth(), 108);
    EXPECT_TRUE(card.fileSafeLine()->alignment() & Qt::AlignLeft);
    // Going back to 1 checks that the narrow limits and the right alignment return, and it also
    // leaves the shared scale at 1 for tests that run later in the same process.
    TypeScale::shared().setFactor(1);
    EXPECT_EQ(card.positionField()->maximumWidth(), 140);
    EXPECT_TRUE(card.fileSafeLine()->alignment() & Qt::AlignRight);
}

TEST_F(DeckPanelRig, SignalChoicesKeepTheDecksOwnValue)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    // One value is a word the picker does not list as a normal choice, the other is only spaces.
    // The blank format has to read as "No input" further down.
    inject(controller, {{"config.video input", "optical"}, {"transport.input video format", "  "}});
    // Injected changes are held until the flush interval has passed on the rig's clock, so the
    // panel is read only after this step.
    clock.advance(RouterController::configFlushMs);
    settle();
    QComboBox *video = panel.signalCard()->choice("config.video input");
    // The unlisted value gets an entry of its own, marked as the deck's. Showing one of the usual
    // inputs instead would misstate what the deck is set to.
    EXPECT_EQ(video->currentText(), "optical — set on this deck");
    EXPECT_EQ(video->count(), 6);
    QComboBox *audio = panel.signalCard()->choice("config.audio input");
    EXPECT_FALSE(audio->isEnabled()) << "not reported, so not offered";
    EXPECT_EQ(audio->placeholderText(), "Not reported");
    EXPECT_GT(PickerFace::ink(audio), 20) << "and it says so rather than standing blank";
    EXPECT_EQ(panel.signalCard()->inputFormat()->text(), "No input");
    // Marks the end of the traffic so far. Searching from here on means that an earlier video
    // input line cannot satisfy the check.
    const qsizetype before = device.lines.size();
    video->setFocus();
    // One step down from the deck's own value lands on SDI, and the change of choice alone must
    // send the command.
    QTest::keyClick(video, Qt::Key_Down);
    EXPECT_TRUE(
        runUntil([&] { return device.lines.mid(before).contains("configuration: video input: SDI"); }));
}

TEST_F(DeckPanelRig, TheDemoDeckPlayingRecordingAndCompact)
{
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    QTest::mouseClick(panel.transportCard()->button("Play"), Qt::LeftButton);
    // The button and the state word are compared only after the reported status has changed,
    // because the click itself only starts the request.
    ASSERT_TRUE(runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "play"; }));
    settle();
    EXPECT_TRUE(panel.transportCard()->button("Play")->isLit());
    EXPECT_EQ(panel.transportCard()->stateWord()->text(), "Playing");
    shoot(panel, "demo-playing");
    QTest::mouseClick(panel.transportCard()->button("Record"), Qt::LeftButton);
    ASSERT_TRUE(
        runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "record"; }));
    settle();
    EXPECT_EQ(panel.transportCard()->stateWord()->text(), "Recording");
    shoot(panel, "demo-recording");
    // The layout key is published on the panel itself, so the compact form does not hinge on the
    // width alone.
    EnvScope::publish(&panel, EnvKey::vtPhoneLayout, true);
    panel.resize(420, 1900);
    settle();
    shoot(panel, "compact");
}

// The prefix field is plain, as the card's other values: no border and no box of its own, in
// either scheme.
TEST_F(DeckPanelRig, ThePrefixFieldSitsOnTheCardWithoutABox)
{
    ThemeManager::shared().install();
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        settle();
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        EXPECT_EQ(SheetChecks::expectPlainFieldsUnfilled(panel.recordingCard()), 1);
    }
    // The theme manager is shared, so the scheme is set back for tests that run later in the same
    // process.
    ThemeManager::shared().setTheme(AppTheme::light);
}

TEST_F(DeckPanelRig, AKiProShowsItsFactsAndTheDataLanWarning)
{
    RouterController &controller = demoDeck("Ki Pro", RouterVendor::ajaKiPro);
    HyperDeckView &panel = open(controller);
    ASSERT_TRUE(panel.isKiPro());
    // Fatal on purpose, since the card is dereferenced below.
    ASSERT_TRUE(panel.kiProCard());
    // CurrentClip is among the offered parameters but no kipro.clip value comes with it, which is
    // the case that reads "waiting for the unit". "Idle" is not a transport word the panel knows,
    // so it is quoted back.
    inject(controller,
           {{"kipro.family", "Ki Pro Ultra Plus"},
            {"kipro.storage", "/mnt/S2/media"},
            {"kipro.offered", "eParamID_CurrentClip,eParamID_StoragePath"},
            {"kipro.data lan", "true"},
            {"kipro.state", "Idle"},
            {"transport.status", "Idle"}});
    clock.advance(RouterController::configFlushMs);
    settle();
    KiProDeckCard &card = *panel.kiProCard();
    EXPECT_EQ(card.value("Media")->text(), "Slot 2 (/mnt/S2/media)");
    EXPECT_EQ(card.value("Current clip")->text(), "waiting for the unit");
    EXPECT_FALSE(card.dataLanWarning()->isHidden());
    EXPECT_EQ(panel.transportCard()->stateWord()->text(), "“Idle” (not recognised)");
    shoot(panel, "kipro");
    // Three states are kept apart: a parameter neither offered nor reported, one reported as
    // empty, and, on the card above, one offered but not yet reported.
    EXPECT_EQ(KiProDeckCard::reading({}, "eParamID_CurrentClip", "kipro.clip"), "not reported by this unit");
    EXPECT_EQ(KiProDeckCard::reading({{"kipro.clip", ""}}, "eParamID_CurrentClip", "kipro.clip"), "none");
    // The same path gives a slot number on the Ultra Plus but is shown as it stands on the GO, so
    // the family decides whether S2 is read as a slot.
    EXPECT_EQ(KiProDeckCard::media({{"kipro.family", "Ki Pro GO"}, {"kipro.storage", "/mnt/S2/media"}}),
              "/mnt/S2/media");
}
