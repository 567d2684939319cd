// The erase run's card on fake time, its plain-text report in a fixed locale and zone, and the
// seal chip's faces.
#include "EraseShots.h"

#include "core/Clock.h"
#include "erase/EraseLedger.h"
#include "erase/runner/DeckSeal.h"
#include "support/FakeClock.h"
#include "ui/deck/DeckSealChip.h"
#include "ui/deck/erase/EraseRunCard.h"
#include "ui/deck/erase/EraseRunReport.h"
#include "ui/deck/erase/EraseRunRow.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/offload/FoldToggle.h"
#include "ui/offload/TransferBar.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using StateKind = EraseState::Kind;

namespace {

// The times below are offsets from this moment, and it is fixed in UTC so that the expected texts
// do not depend on the machine's zone.
const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

EraseEntry entry(const QString &name, StateKind kind, const QString &sentence)
{
    EraseEntry made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.host = QStringLiteral("10.0.0.") + name.right(1);
    made.state = {kind, sentence};
    made.phaseSince = start;
    made.sealAtPress = QStringLiteral("all 3 verified in full");
    made.filesystem = QStringLiteral("exFAT");
    made.phraseTyped = QStringLiteral("Stage Rack");
    return made;
}

// The run holds copies of the entries. To show a later change to an entry, a test has to build a
// new run, which keeps the entry ids and so still matches the rows of a card.
EraseRun runOf(const QList<EraseEntry> &entries)
{
    EraseRun run;
    run.id = QUuid::createUuid();
    run.action = QStringLiteral("Erase");
    run.startedAt = start;
    for (const EraseEntry &e : entries) {
        run.order << e.id;
        run.entries.insert(e.id, e);
    }
    return run;
}

// Time stands at `start` and moves only when a test advances it. TearDown() uninstalls the clock
// before the member is destroyed, so that nothing is left pointing at it.
struct CardClock : ::testing::Test {
    FakeClock clock{start};
    void SetUp() override
    {
        Clock::install(&clock);
        SymbolIcon::installTheme();
        DesignFonts::load(); // the shipped fonts: digits of one width in both, letters of one in one
    }
    void TearDown() override { Clock::install(nullptr); }
};

} // namespace

// The two entries are chosen to take different branches. The first has slots, both times, a second
// attempt and a transcript; the second lacks a host, a phrase and a start, was forced, goes
// through an offload machine and took an answer back.
TEST(EraseRunReport, GoldenReportInAFixedLocaleAndZone)
{
    EraseEntry done = entry(QStringLiteral("Deck 1"), StateKind::erasedConfirmed, QStringLiteral("erased"));
    done.bays = QList<int>{1, 2};
    done.reread = QStringLiteral("the deck now lists no clips");
    // Offsets of 2 and 75 seconds from 9:00:00 are printed as 9:00:02 and 9:01:15.
    done.startedAt = start.addSecs(2);
    done.finishedAt = start.addSecs(75);
    // The empty lines are left out of the report, and each remaining line is indented by two
    // spaces.
    done.transcript = QStringLiteral("\nformat: prepare\n\n216 format ready\n");
    done.attempt = 2;
    EraseEntry bare =
        entry(QStringLiteral("Deck 2"), StateKind::notSent, QStringLiteral("not sent — recording"));
    // Without a host the report falls back to the name, which is why the heading reads "Deck 2
    // Deck 2" and the footage line says Deck 2.
    bare.host.clear();
    bare.phraseTyped.clear();
    bare.forced = true;
    bare.transport = QStringLiteral("Offload");
    // An empty list is not the same as no list. Here the report says "none"; for the silent entry
    // further down, whose slots were never set, it says that the deck did not tell.
    bare.bays = QList<int>{};
    bare.finishedAt = start.addSecs(9); // a finish without a start prints no times
    bare.retracted = EraseRetraction{QStringLiteral("done"), start.addSecs(30)};
    const EraseRun run = runOf({done, bare});
    const QString report =
        EraseRunReport::text(run, QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc());
    // Some versions of the locale data put a narrow no-break space before AM and others a plain
    // one. Asking the locale which it is lets the test pass with both.
    const QString ampm =
        QLocale(QLocale::English, QLocale::UnitedStates).timeFormat(QLocale::LongFormat).contains(u"\u202f")
        ? QStringLiteral("\u202f")
        : QStringLiteral(" ");
    // The headline is taken from the run itself, so this text fixes its place in the report and
    // not its wording.
    const QString expected =
        QStringList{
            "Erase — Mar 1, 2026, 9:00:00" + ampm + "AM",
            run.headline(),
            "",
            "Still holding footage: Deck 2",
            "",
            "10.0.0.1  Deck 1",
            "  erased",
            "  · the deck now lists no clips",
            "  at the press: all 3 verified in full",
            "  direct — nothing will re-check the card afterwards; the deck's own answer is the only word "
            "there is",
            "  slots the deck reported: 1, 2",
            "  typed Stage Rack · exFAT · attempt 2",
            "  started 9:00:02" + ampm + "AM · finished 9:01:15" + ampm + "AM",
            "  ---- the exchange ----",
            "  format: prepare",
            "  216 format ready",
            "",
            "Deck 2  Deck 2",
            "  not sent — recording",
            "  said “done” at 9:00:30" + ampm + "AM and took it back",
            "  at the press: all 3 verified in full",
            "  via Offload — it will re-check the card still holds what was listed, refuse if a copy is in "
            "flight, and "
            "list it again afterwards",
            "  slots the deck reported: none",
            "  typed — · overruled by hand · exFAT · attempt 1",
            "",
            "This report is held in memory only and does not survive a quit. The Log keeps every verdict and "
            "every "
            "transcript.",
        }
            .join(u'\n');
    // Compared as std::string, which the test library can print as readable text when the reports
    // differ.
    EXPECT_EQ(report.toStdString(), expected.toStdString());

    // With no entries only the title, the headline, an empty line and the closing note are left;
    // the line about footage is dropped.
    const QStringList empty = EraseRunReport::text(runOf({}), QLocale::c(), QTimeZone::utc()).split(u'\n');
    EXPECT_EQ(empty.size(), 4);
    EXPECT_TRUE(empty.at(2).isEmpty());
    EraseEntry silent = entry(QStringLiteral("Deck 3"), StateKind::refused, QStringLiteral("refused"));
    // A transcript of nothing but line breaks still counts as an exchange: its heading is printed
    // with nothing under it.
    silent.transcript = QStringLiteral("\n\n");
    const QString text = EraseRunReport::text(runOf({silent}), QLocale::c(), QTimeZone::utc());
    EXPECT_TRUE(text.contains(u"  the deck did not say how many disks are in it\n"));
    EXPECT_TRUE(text.contains(u"  ---- the exchange ----\n\n"));
    EXPECT_TRUE(text.endsWith(u"every transcript."));
}

// These rules are plain functions that take the time as an argument, so the test needs neither a
// card nor a fake clock.
TEST(EraseRunCard, ElapsedStaleAndReceiptRules)
{
    struct Case {
        qint64 ms;
        const char *text;
    };
    // Part seconds are dropped, so 59900 ms is still "59s". A negative span counts as zero.
    // Minutes do not roll over into hours: 3661000 ms is 3661 s, which is 61 minutes and 1 second.
    for (const Case &c : {Case{-3000, "0s"}, Case{7000, "7s"}, Case{59900, "59s"}, Case{60000, "1m 00s"},
                          Case{65000, "1m 05s"}, Case{3661000, "61m 01s"}})
        EXPECT_EQ(EraseRunCard::elapsed(start, start.addMSecs(c.ms)), c.text);

    EraseEntry erasing = entry(QStringLiteral("Deck 1"), StateKind::erasing, QStringLiteral("erasing"));
    // The age is counted from `phaseSince`. 119 seconds say nothing yet; 121 seconds hold two
    // whole minutes and bring the line up.
    EXPECT_FALSE(EraseRunCard::staleLine(erasing, start.addSecs(119)));
    EXPECT_EQ(EraseRunCard::staleLine(erasing, start.addSecs(121)), "no change for 2 min");
    erasing.state.kind = StateKind::erasedConfirmed;
    EXPECT_FALSE(EraseRunCard::staleLine(erasing, start.addSecs(600))) << "only pending steps go stale";

    EraseEntry forced = entry(QStringLiteral("Deck 1"), StateKind::refused, QStringLiteral("r"));
    forced.phraseTyped.clear();
    forced.forced = true;
    EXPECT_EQ(EraseRunCard::typedLine(forced), "typed — · overruled by hand · exFAT");
    // The card names the attempt only from the second one on, whereas the written report prints
    // "attempt 1" as well.
    forced.attempt = 3;
    EXPECT_EQ(EraseRunCard::typedLine(forced), "typed — · overruled by hand · exFAT · attempt 3");
    // The tint depends on the exact capitals: "NOT erased" is a fault, while the same words in
    // lower case are not.
    EXPECT_EQ(EraseRunCard::rereadTint("— the media was NOT erased"), VTColor::fault);
    EXPECT_EQ(EraseRunCard::rereadTint("— the media was not erased"), VTColor::online);

    // The counts are added to one census, so the last check has both a deck not sent and a deck
    // pending. Pending wins, because the outcome is still open.
    EraseRun::Census census;
    EXPECT_EQ(EraseRunCard::headlineTint(census), VTColor::online);
    census.notSent = 1;
    EXPECT_EQ(EraseRunCard::headlineTint(census), VTColor::warning) << "a deck never sent was not erased";
    census.pending = 1;
    EXPECT_EQ(EraseRunCard::headlineTint(census), SystemColor::secondaryLabel);

    // An empty symbol belongs to the two steps under way, which show a turning mark instead.
    // Opening the deck is offered for `refused` and `noAnswer` but not for `notSent`, although
    // that deck was not erased either.
    struct Face {
        StateKind kind;
        const char *symbol;
        SystemColor tint;
        bool open;
    };
    for (const Face &f : {Face{StateKind::waiting, "clock", SystemColor::tertiaryLabel, false},
                          Face{StateKind::preflight, "", SystemColor::secondaryLabel, false},
                          Face{StateKind::erasing, "", VTColor::warning, false},
                          Face{StateKind::erasedConfirmed, "checkmark.circle.fill", VTColor::online, false},
                          Face{StateKind::erasedUnchecked, "checkmark.circle", VTColor::present, false},
                          Face{StateKind::refused, "exclamationmark.triangle.fill", VTColor::fault, true},
                          Face{StateKind::notSent, "minus.circle", SystemColor::tertiaryLabel, false},
                          Face{StateKind::noAnswer, "questionmark.circle.fill", VTColor::warning, true}}) {
        EXPECT_EQ(EraseRunCard::symbol(f.kind), f.symbol);
        EXPECT_EQ(EraseRunCard::tint(f.kind), f.tint);
        EXPECT_EQ(EraseRunCard::offersOpen(f.kind), f.open);
    }
}

// Checks a card while its run is going and then a second card built from the same entries once
// settled, since the two take their reference time from different places.
TEST_F(CardClock, ALiveCardTicksEveryFiveSecondsFromTheStart)
{
    EraseEntry erasing =
        entry(QStringLiteral("Deck 1"), StateKind::erasing, QStringLiteral("erasing slot 1"));
    erasing.startedAt = start;
    // One second after the start, so that the age of the phase and the age of the run differ. At
    // the 120 s tick the phase is 119 s old and not yet stale; at 125 s it is 124 s old and is.
    erasing.phaseSince = start.addSecs(1);
    EraseEntry waiting = entry(QStringLiteral("Deck 2"), StateKind::waiting, QStringLiteral("waiting"));
    // Halfway between two ticks, so the card takes the earlier one. Another 2.5 s reaches the tick
    // at 5 s, which shows that ticks are counted from the start of the run and not from the
    // building of the card.
    clock.advance(2500);
    EraseRunCard card(runOf({erasing, waiting}), {});
    card.resize(460, 400);
    card.show();
    EXPECT_EQ(card.now(), start) << "the tick at or before the build";
    EXPECT_FALSE(card.progressBar()->isHidden());
    EXPECT_EQ(card.progressBar()->values().done, 0);
    EXPECT_EQ(card.progressBar()->accessibleName(), "0 of 2 decks settled");
    clock.advance(2500);
    EXPECT_EQ(card.now(), start.addSecs(5));
    EXPECT_EQ(card.rowOf(erasing.id)->elapsedText(), "5s");
    clock.advance(115000);
    EXPECT_EQ(card.now(), start.addSecs(120));
    EXPECT_TRUE(card.rowOf(erasing.id)->staleLabel()->isHidden()) << "119 s since the phase began";
    EXPECT_EQ(card.rowOf(erasing.id)->staleLabel()->text(), "");
    clock.advance(5000);
    EXPECT_FALSE(card.rowOf(erasing.id)->staleLabel()->isHidden());
    EXPECT_EQ(card.rowOf(erasing.id)->staleLabel()->text(), "no change for 2 min");
    // Two stands for one build of each of the two rows.
    EXPECT_EQ(card.rowRebuilds(), 2) << "ticks bring times up to date without rebuilding rows";
    shootErase(card, "run-live");

    // The run settles: no timer, the latest finish is the reference time.
    erasing.state = {StateKind::noAnswer, QStringLiteral("no answer from the deck")};
    erasing.finishedAt = start.addSecs(130);
    erasing.transcript = QStringLiteral("format: slot id: 1\n");
    waiting.state = {StateKind::erasedConfirmed, QStringLiteral("erased")};
    waiting.startedAt = start.addSecs(5);
    waiting.finishedAt = start.addSecs(90);
    // Goes up only for the id of the doubtful deck, so a callback with another id would leave it
    // at 0.
    int opened = 0;
    EraseRunCard settled(runOf({erasing, waiting}), [&](const QUuid &id) { opened += id == erasing.id; });
    settled.resize(460, 500);
    settled.show();
    EXPECT_FALSE(settled.isLive());
    // The entries finish at 130 and 90 seconds, so the later time counts although it belongs to
    // the first entry.
    EXPECT_EQ(settled.now(), start.addSecs(130));
    EXPECT_TRUE(settled.progressBar()->isHidden());
    // A deck that gave no answer may still hold its clips, so it is listed. The erased deck is
    // not.
    EXPECT_EQ(settled.footageLabel()->text(), "Still holding footage: 10.0.0.1");
    // The counts and times keep their place as they change: digits of one width, in the card's own
    // letters rather than a typewriter's.
    for (QLabel *label :
         {settled.headlineLabel(), settled.footageLabel(), settled.rowOf(erasing.id)->staleLabel()}) {
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetricsF metrics(label->font());
        // The digit 1 is missing from the string because it is the measure for the other nine.
        for (const QChar digit : QStringLiteral("023456789"))
            EXPECT_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(u'1'));
        EXPECT_NE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'M'))
            << "letters are proportional";
    }
    EraseRunRow *doubtful = settled.rowOf(erasing.id);
    // The row is used through this pointer next, so a missing button has to end the test here. A
    // confirmed erase has no such button at all.
    ASSERT_TRUE(doubtful->openButton());
    EXPECT_FALSE(settled.rowOf(waiting.id)->openButton());
    QTest::mouseClick(doubtful->openButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(doubtful->fold());
    EXPECT_FALSE(settled.rowOf(waiting.id)->fold()) << "no exchange, no fold";
    QTest::mouseClick(doubtful->fold(), Qt::LeftButton);
    EXPECT_TRUE(settled.openTranscripts().contains(erasing.id));
    EXPECT_FALSE(doubtful->transcriptBox()->isHidden());
    EXPECT_LE(doubtful->transcriptBox()->maximumHeight(), 120);
    QTest::mouseClick(doubtful->copyButton(), Qt::LeftButton);
    // The clipboard gets the transcript exactly as stored, including its final line break.
    EXPECT_EQ(QApplication::clipboard()->text(), erasing.transcript);
    clock.advance(60000);
    EXPECT_EQ(settled.now(), start.addSecs(130)) << "a settled card keeps no timer";
    // A changed run keeps the unfolded exchange.
    settled.setRun(runOf({erasing, waiting}));
    // The fold is fetched again through the card, because setRun() may have replaced the row's
    // widgets.
    EXPECT_TRUE(settled.rowOf(erasing.id)->fold()->isOpen());
    shootErase(settled, "run-settled");
}

// A deck being checked or erased shows a mark that turns in the state's tint as time runs; once
// it settles the mark gives way to the state's symbol.
TEST_F(CardClock, AStepUnderWayTurnsItsMarkInTheStatesTint)
{
    EraseEntry checking =
        entry(QStringLiteral("Deck 1"), StateKind::preflight, QStringLiteral("checking the deck"));
    EraseEntry erasing =
        entry(QStringLiteral("Deck 2"), StateKind::erasing, QStringLiteral("erasing slot 1"));
    erasing.startedAt = start;
    EraseEntry waiting = entry(QStringLiteral("Deck 3"), StateKind::waiting, QStringLiteral("waiting"));
    EraseRunCard card(runOf({checking, erasing, waiting}), {});
    card.resize(460, 400);
    card.show();
    // Tells whether at least one pixel of the mark has nearly the opacity of the ink and a colour
    // close to it. One is enough, since the mark covers only a part of its area.
    const auto hasInk = [](Spinner *spinner, const QColor &ink) {
        QImage look(spinner->size(), QImage::Format_ARGB32);
        look.fill(Qt::transparent);
        // Empty render flags leave out the window background, so the mark is drawn on transparency
        // and its colour is not mixed with a backdrop.
        spinner->render(&look, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x) {
                const QColor seen = look.pixelColor(x, y);
                // The differences in red, green and blue are added up and must stay below 24.
                // Against an ink of 200, 100, 50, a pixel of 205, 95, 55 differs by 15 and passes,
                // while 210, 110, 60 differs by 30 and does not.
                if (seen.alphaF() >= ink.alphaF() * 0.9 &&
                    qAbs(seen.red() - ink.red()) + qAbs(seen.green() - ink.green()) +
                            qAbs(seen.blue() - ink.blue()) <
                        24)
                    return true;
            }
        return false;
    };
    const DesignEnv env = DesignEnv::current();
    // The tints are resolved to real colours for the current scheme first, because pixels can only
    // be compared with those.
    for (const auto &[under, ink] : {std::pair{checking.id, env.color(SystemColor::secondaryLabel)},
                                     std::pair{erasing.id, VTColor::ink(VTColor::warning, env.scheme)}}) {
        Spinner *mark = card.rowOf(under)->spinner();
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_TRUE(mark->isTurning());
        const int was = mark->step();
        const QImage before = mark->grab().toImage();
        // The mark turns on the installed clock, so time has to be moved by hand. The picture is
        // compared as well as the step, since a step could change with nothing redrawn.
        clock.advance(240);
        EXPECT_NE(mark->step(), was) << "the mark turns";
        EXPECT_NE(mark->grab().toImage(), before);
        EXPECT_TRUE(hasInk(mark, ink)) << "in the state's tint";
    }
    EXPECT_FALSE(card.rowOf(waiting.id)->spinner()->isVisible()) << "a waiting deck has its clock";

    erasing.state = {StateKind::erasedConfirmed, QStringLiteral("erased")};
    erasing.finishedAt = start.addSecs(30);
    // The card was given a copy of the entries, so the settled state reaches it only through a new
    // run with the same ids.
    card.setRun(runOf({checking, erasing, waiting}));
    EXPECT_FALSE(card.rowOf(erasing.id)->spinner()->isVisible());
    EXPECT_FALSE(card.rowOf(erasing.id)->symbol().isEmpty());
}

// The time since the press goes on counting once the run has settled, while the card is shown; a
// hidden card does no work and is brought up to date as it shows again.
TEST_F(CardClock, TheTimeSinceThePressKeepsCountingAfterTheRunSettles)
{
    EraseEntry done = entry(QStringLiteral("Deck 1"), StateKind::erasedConfirmed, QStringLiteral("erased"));
    done.startedAt = start;
    done.finishedAt = start.addSecs(100);
    // 150 s is shown as 2 min. Another 3600 s make 3750 s, shown as 1 hr 2 min, and 60 s more make
    // 3810 s, shown as 1 hr 3 min; the spare 30 s are dropped each time.
    clock.advance(150000);
    EraseRunCard card(runOf({done}), {});
    card.resize(460, 300);
    card.show();
    // The duration between the action's "·" and "ago".
    const auto since = [&] {
        static const QRegularExpression duration(QStringLiteral("^\\d+ (s|min|hr)"));
        for (QLabel *label : card.findChildren<QLabel *>())
            if (label->text().contains(duration))
                return label->text();
        return QString();
    };
    EXPECT_FALSE(card.isLive());
    EXPECT_EQ(since(), "2 min");
    clock.advance(3600000);
    EXPECT_EQ(since(), "1 hr 2 min");
    // Two reference times are at work: the header follows the clock, while the entries stay at the
    // last finish, 100 s after the start.
    EXPECT_EQ(card.now(), start.addSecs(100)) << "the entries keep the time of the last finish";
    card.hide();
    clock.advance(60000);
    EXPECT_EQ(since(), "1 hr 2 min") << "a hidden card does no work";
    card.show();
    EXPECT_EQ(since(), "1 hr 3 min");
}

TEST(DeckSealChip, Faces)
{
    SymbolIcon::installTheme();
    // Builds a seal with the given clip counts and a fixed source name, so that each expectation
    // below differs only in its numbers.
    const auto counted = [](qint64 verified, qint64 sampled, qint64 unchecked, qint64 missing) {
        DeckSeal seal;
        seal.verdict = {DeckSeal::Verdict::Kind::counted,
                        QStringLiteral("Offload"),
                        verified,
                        sampled,
                        unchecked,
                        missing};
        return seal;
    };
    using Face = DeckSealChip::Face;
    EXPECT_EQ(DeckSealChip::face(counted(12, 0, 0, 0)),
              (Face{"checkmark.seal.fill", "all 12 verified in full", VTColor::online}));
    // The sampled clips are part of the 12 verified ones and are not added to them; they change
    // only the wording.
    EXPECT_EQ(DeckSealChip::face(counted(12, 2, 0, 0)),
              (Face{"checkmark.seal.fill", "all 12 verified by size and sample", VTColor::online}));
    // 3 unchecked and 2 missing clips add up to 5 unverified, and the 9 verified ones go
    // unmentioned.
    EXPECT_EQ(DeckSealChip::face(counted(9, 0, 3, 2)),
              (Face{"seal", "5 unverified", SystemColor::secondaryLabel}));
    // With no clips listed nothing is unverified, so zero takes the "all" wording.
    EXPECT_EQ(DeckSealChip::face(counted(0, 0, 0, 0)).text, "all 0 verified in full");
    // Three different causes share one face, so the chip alone does not tell why a deck is not
    // tracked.
    for (auto kind : {DeckSeal::Verdict::Kind::transportOffline, DeckSeal::Verdict::Kind::unlisted,
                      DeckSeal::Verdict::Kind::untracked}) {
        DeckSeal seal;
        seal.verdict.kind = kind;
        EXPECT_EQ(DeckSealChip::face(seal),
                  (Face{"questionmark.circle", "not tracked", SystemColor::tertiaryLabel}));
    }
    DeckSealChip chip(counted(12, 0, 0, 0));
    // The accessible name puts the source before the chip's text, which does not name it.
    EXPECT_EQ(chip.accessibleName(), "Offload: all 12 verified in full");
    EXPECT_EQ(chip.toolTip(), counted(12, 0, 0, 0).headline());
}
