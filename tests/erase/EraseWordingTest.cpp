/*
 * Checks the exact text an operator reads before, during and after an erase, together with the
 * decisions that hang on that text: which phrase confirms a press, which clips are at risk, which
 * block or tense a sentence stands for. The inputs are built by hand, so no runner, clock or deck
 * takes part. Several functions parse sentences that other code writes, so changing a word there
 * can change a decision as well as a label. The helpers build a run from a list of states, and the
 * tests compare its summary with whole strings.
 */
#include "erase/EraseLedger.h"
#include "erase/ErasePhrase.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"

#include <gtest/gtest.h>

using StateKind = EraseState::Kind;

namespace {

EraseRun runOf(const QList<EraseState> &states)
{
    EraseRun run;
    for (const EraseState &state : states) {
        EraseEntry entry;
        entry.id = QUuid::createUuid();
        entry.state = state;
        // The size is read before the id is appended, so hosts count up from h0 in run order; the
        // footage test names decks by these hosts.
        entry.host = QStringLiteral("h") + QString::number(run.order.size());
        run.order << entry.id;
        run.entries.insert(entry.id, entry);
    }
    run.order << QUuid::createUuid(); // an id without an entry is skipped
    return run;
}

EraseState s(StateKind kind)
{
    return {kind, QStringLiteral("t")};
}

// Converts to std::string so that a failed comparison prints readable text.
std::string text(const QString &t)
{
    return t.toStdString();
}

} // namespace

TEST(EraseWording, Headlines)
{
    struct Case {
        QList<EraseState> states;
        QString headline;
    };
    // The opening depends on whether anything is unfinished. With a deck waiting, being checked or
    // erasing, the line starts "Erasing N decks"; otherwise it ends in "of N". Confirmed and
    // unchecked erases share one count, so two confirmed plus one unchecked reads "3 erased", and
    // states with a count of zero are left out.
    const QList<Case> cases{
        {{s(StateKind::erasedConfirmed), s(StateKind::erasedUnchecked), s(StateKind::erasedConfirmed),
          s(StateKind::refused)},
         QStringLiteral("3 erased · 1 refused — of 4")},
        {{s(StateKind::notSent)}, QStringLiteral("1 never sent — of 1")},
        {{}, QStringLiteral("nothing to report — of 0")},
        {{s(StateKind::erasedUnchecked), s(StateKind::erasing), s(StateKind::preflight),
          s(StateKind::waiting), s(StateKind::waiting)},
         QStringLiteral("Erasing 5 decks — 1 erased · 1 erasing · 1 being checked · 2 waiting")},
        {{s(StateKind::waiting)}, QStringLiteral("Erasing 1 deck — 1 waiting")},
        {{s(StateKind::noAnswer), s(StateKind::waiting)},
         QStringLiteral("Erasing 2 decks — 1 in doubt · 1 waiting")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(runOf(c.states).headline()), text(c.headline));
    // Refused, unsent and waiting decks all still hold their media. Clearing the third deck's host
    // shows that its name is used instead when there is no host.
    EraseRun holding = runOf({s(StateKind::refused), s(StateKind::notSent), s(StateKind::waiting)});
    holding.entries[holding.order.at(2)].host.clear();
    holding.entries[holding.order.at(2)].name = QStringLiteral("N");
    EXPECT_EQ(holding.stillHoldingFootage(),
              (QStringList{QStringLiteral("h0"), QStringLiteral("h1"), QStringLiteral("N")}));
    EXPECT_TRUE(runOf({s(StateKind::erasedConfirmed), s(StateKind::erasedUnchecked)})
                    .stillHoldingFootage()
                    .isEmpty());
}

TEST(EraseWording, VerdictsTenseAndRoute)
{
    // The second argument is the number of clips listed after the erase. Two remaining clips
    // overrule the deck's own "done", an absent count means nobody looked again, and zero adds the
    // confirmation. Absent and zero must therefore stay distinct.
    const QString said = QStringLiteral("done — slot 1 as exFAT");
    EXPECT_EQ(
        EraseVerdict::resolve(said, 2),
        (EraseVerdict::Resolved{QStringLiteral("the deck answered “") + said +
                                    QStringLiteral("” and still lists 2 clips — the media was NOT erased"),
                                false}));
    EXPECT_TRUE(EraseVerdict::resolve(said, 1).verdict.contains(u"lists 1 clip —"));
    EXPECT_EQ(EraseVerdict::resolve(said, std::nullopt).verdict,
              said + QStringLiteral(" — the deck said so, nothing re-checked"));
    EXPECT_EQ(EraseVerdict::resolve(said, 0).verdict,
              said + QStringLiteral(" · the deck now lists no clips"));
    // The capital D keeps this from counting as the deck's success answer, so even an empty
    // listing leaves the text unchanged and the flag false.
    EXPECT_EQ(EraseVerdict::resolve(QStringLiteral("Done"), 0),
              (EraseVerdict::Resolved{QStringLiteral("Done"), false}));
    // The tense is worked out from the phase text. Reading the card back belongs to the erase
    // itself, while opening a session still comes before it.
    EXPECT_EQ(EraseTense::kind(QStringLiteral("Reading the card back")), EraseTense::Kind::erasing);
    EXPECT_EQ(EraseTense::kind(QStringLiteral("Opening a session on the deck…")),
              EraseTense::Kind::preflight);
    // Whole, as the run card and the report print them; the apostrophe is ASCII.
    EXPECT_EQ(EraseRoute::sentence(std::nullopt).toStdString(),
              "direct — nothing will re-check the card afterwards; the deck's own answer is the only word "
              "there is");
    EXPECT_EQ(EraseRoute::sentence(QStringLiteral("Cart Offload")).toStdString(),
              "via Cart Offload — it will re-check the card still holds what was listed, refuse if a copy is "
              "in flight, and list it again afterwards");
    EraseEntry a;
    // Copying keeps the id equal, so the comparisons below turn only on the fields changed: a
    // different transcript leaves entries equal, a different phase does not.
    EraseEntry b = a;
    b.transcript = QStringLiteral("x");
    EXPECT_EQ(a, b);
    b.phase = QStringLiteral("y");
    EXPECT_NE(a, b);
}

TEST(EraseWording, BlocksReadBackFromTheirReasons)
{
    using K = EraseBlock::Kind;
    // A reason must match exactly to regain its kind: "Demo" with a capital and "recording " with
    // a trailing space both fall to other.
    const QList<std::pair<QString, K>> cases{
        {QStringLiteral("demo — nothing on it to erase"), K::demo},
        {QStringLiteral("offline"), K::offline},
        {QStringLiteral("has not said whether it is recording"), K::notSaying},
        {QStringLiteral("recording"), K::recording},
        {QStringLiteral("answering as another unit"), K::wrongUnit},
        {QStringLiteral("already being erased"), K::alreadyErasing},
        {QStringLiteral("it came online"), K::cameOnline},
        {QStringLiteral("Demo"), K::other},
        {QStringLiteral("recording "), K::other},
        {QStringLiteral("Ki Pro — erase is HyperDeck only"), K::other},
    };
    for (const auto &[reason, kind] : cases)
        EXPECT_EQ(EraseBlock::read(reason).kind, kind) << text(reason);
    // An unrecognised reason keeps its original text, so the operator still sees why the deck is
    // blocked.
    EXPECT_EQ(EraseBlock::read(QStringLiteral("Demo")).sentence(), QStringLiteral("Demo"));
}

TEST(EraseWording, PhraseRulesAndPrompts)
{
    const EraseSubject a{QUuid::createUuid(), QStringLiteral("A"), QStringLiteral("10.0.0.1"), true};
    const EraseSubject b{QUuid::createUuid(), QStringLiteral("B"), QStringLiteral("10.0.0.2"), true};
    EraseSubject unverified = b;
    unverified.verified = false;
    // A host of only spaces counts as missing, so the name is asked for; with neither, the word
    // falls back to ERASE.
    EXPECT_EQ(ErasePhrase::word({QUuid(), QStringLiteral("N"), QStringLiteral("  "), false}),
              QStringLiteral("N"));
    EXPECT_EQ(ErasePhrase::word({}), QStringLiteral("ERASE"));
    EXPECT_EQ(ErasePhrase::rule({a}, QString()), QStringList{QStringLiteral("10.0.0.1")});
    // A group accepts its trimmed name or ERASE, and the prompt offers both.
    const QStringList grouped = ErasePhrase::rule({a, b}, QStringLiteral(" Studio "));
    EXPECT_EQ(grouped, (QStringList{QStringLiteral("Studio"), QStringLiteral("ERASE")}));
    EXPECT_EQ(ErasePhrase::prompt(grouped), QStringLiteral("Type Studio — or the word ERASE — to confirm"));
    // One unverified deck among the two replaces every other phrase with DELETE, so neither the
    // group name nor ERASE is accepted.
    const QStringList del = ErasePhrase::rule({a, unverified}, QStringLiteral("Studio"));
    EXPECT_EQ(del, QStringList{QStringLiteral("DELETE")});
    EXPECT_EQ(ErasePhrase::prompt(del), QStringLiteral("Type DELETE to confirm"));
    EXPECT_EQ(ErasePhrase::prompt({}), QStringLiteral("There is nothing here to erase"));
    // Case and surrounding whitespace are forgiven, but an empty entry matches nothing and an
    // empty rule accepts nothing.
    EXPECT_TRUE(ErasePhrase::matches(QStringLiteral("delete\n"), del));
    EXPECT_FALSE(ErasePhrase::matches(QString(), del));
    EXPECT_FALSE(ErasePhrase::matches(QStringLiteral("x"), {}));
    EXPECT_TRUE(ErasePhrase::matches(QStringLiteral(" 10.0.0.1 "), {QStringLiteral("10.0.0.1")}));
    // Nothing is erased without the exact phrase of the rule drawn now.
    using P = ErasePhrase::Press::Kind;
    EXPECT_EQ(ErasePhrase::press(QStringLiteral("DELETE"), del, del).kind, P::proceed);
    EXPECT_EQ(ErasePhrase::press(QStringLiteral("DELET"), del, del).kind, P::mismatch);
    // The second argument is the rule the operator was shown, the third the rule as it stands at
    // the press. ERASE fits the old rule, yet the press does not go ahead and the text names both
    // phrases.
    EXPECT_EQ(
        ErasePhrase::press(QStringLiteral("ERASE"), {QStringLiteral("ERASE")}, del).text,
        QStringLiteral("What this press would erase changed while you were typing, so the phrase changed "
                       "with it: it asked for ERASE and now asks for DELETE. Read the rows again."));
    EXPECT_TRUE(ErasePhrase::press(QStringLiteral("x"), {}, del).text.contains(u"it asked for nothing"));
    EXPECT_EQ(ErasePhrase::press(QStringLiteral("ERASE"), {}, {}).text,
              QStringLiteral("There is nothing in this press to erase."));
}

TEST(EraseWording, ClipsAtRisk)
{
    const auto row = [](DeckSeal::Verdict verdict) {
        ErasePlanRow made;
        made.seal.verdict = verdict;
        return made;
    };
    using V = DeckSeal::Verdict::Kind;
    // After the name, the four numbers are verified clips, those of them verified by size and
    // sample, clips on the server but unverified, and clips on no server. This row thus has 1
    // unverified and 2 missing; the untracked deck adds no clip count but is still one of the "2
    // of 2 decks".
    QList<ErasePlanRow> rows{row({V::counted, QStringLiteral("T"), 0, 0, 1, 2}), row({V::untracked})};
    const QSet<QUuid> all{rows.at(0).member.id, rows.at(1).member.id};
    EXPECT_EQ(
        EraseArithmetic::build(rows, all).atRisk(),
        (EraseArithmetic::AtRisk{QStringLiteral("2 clips are on no server. Erasing destroys the only copy."),
                                 QStringLiteral("1 more reached the server but was never read back · across "
                                                "2 of 2 decks in this press")}));
    EXPECT_EQ(
        EraseArithmetic::build({row({V::counted, QStringLiteral("T"), 0, 0, 3, 0})}, {QUuid()}).atRisk(),
        std::nullopt); // not ticked
    // With no clip missing from the server, the unverified ones move up into the main sentence and
    // only the deck count stays below.
    rows = {row({V::counted, QStringLiteral("T"), 0, 0, 3, 0})};
    EXPECT_EQ(EraseArithmetic::build(rows, {rows.first().member.id}).atRisk(),
              (EraseArithmetic::AtRisk{QStringLiteral("3 clips reached the server but were never read back."),
                                       QStringLiteral("across 1 of 1 decks in this press")}));
    rows = {row({V::transportOffline, QStringLiteral("T")})};
    EXPECT_EQ(EraseArithmetic::build(rows, {rows.first().member.id}).atRisk(),
              (EraseArithmetic::AtRisk{QStringLiteral("1 deck is not verified by the offload."), QString()}));
    // A blocked row is left out of the risk even when ticked, because it will not be erased.
    rows.first().block = EraseBlock{};
    EXPECT_EQ(EraseArithmetic::build(rows, {rows.first().member.id}).atRisk(), std::nullopt);
    // Only numbered slots with a usable status count, and error is included: slots 1 and 10
    // remain, while the empty slot, the name key and the letter slot drop out.
    EXPECT_EQ(ErasePlan::baysIn({{QStringLiteral("slot.1.status"), QStringLiteral("mounted")},
                                 {QStringLiteral("slot.2.status"), QStringLiteral("empty")},
                                 {QStringLiteral("slot.10.status"), QStringLiteral("error")},
                                 {QStringLiteral("slot.2.name"), QStringLiteral("x")},
                                 {QStringLiteral("slot.a.status"), QStringLiteral("mounted")}}),
              (QList<int>{1, 10}));
    // A slot that reports but is not ready gives an empty list; having no slot status at all gives
    // no answer. Callers can tell the two apart.
    EXPECT_EQ(ErasePlan::baysIn({{QStringLiteral("slot.2.status"), QStringLiteral("mounting")}}),
              QList<int>{});
    EXPECT_EQ(ErasePlan::baysIn({{QStringLiteral("transport.status"), QStringLiteral("x")}}), std::nullopt);
    DeckSeal seal;
    seal.verdict = {V::counted, QStringLiteral("T"), 5, 2, 1, 1};
    EXPECT_EQ(seal.counts(),
              QStringLiteral("5 verified (2 by size and sample) · 1 on the server, unverified · 1 not "
                             "on the server"));
    // The headline adds both unverified groups, 1 on the server and 1 missing, to reach 2.
    EXPECT_EQ(seal.headline(), QStringLiteral("2 clips are not verified on the server."));
    seal.verdict = {V::counted, QStringLiteral("T"), 2, 2, 0, 0};
    EXPECT_EQ(seal.headline(), QStringLiteral("All 2 clips verified by size and sample on the server."));
    // Reads a whole number of several digits, but gives no slot when the answer names two or has
    // no digits.
    EXPECT_EQ(HyperDeckEraseRunner::formattedSlot(QStringLiteral("done — slot 12 as HFS+")), 12);
    EXPECT_EQ(HyperDeckEraseRunner::formattedSlot(QStringLiteral("done — 2 disks (slots 1, 2) as exFAT")),
              std::nullopt);
    EXPECT_EQ(HyperDeckEraseRunner::formattedSlot(QStringLiteral("slot x")), std::nullopt);
}
