#include "offload/TransferEngine.h"

#include "core/TextRules.h"
#include "offload/TransferCommand.h"
#include "routelog/ActivityLog.h"

namespace {

constexpr double holdLogRepeatSeconds = 900;

using Kind = TransferEngine::ClipFile::Kind;

} // namespace

void TransferEngine::handle(const QString &text)
{
    const auto line = TransferCommand::parse(text);
    if (!line)
        return;
    const QString &verb = line->verb;
    const QString id = line->deckID.value_or(QString());
    const bool hasID = line->deckID.has_value();
    const auto named = [&] { return hasID ? deckNamed(id) : nullptr; };

    if (verb == u"refresh") {
        refreshEverything();
    } else if (verb == u"connect") {
        checkDestination({});
    } else if (verb == u"transfer-all") {
        enqueue(false, Choice::every);
    } else if (verb == u"set-sources") {
        setSources(text.mid(12));
    } else if (verb == u"check") {
        for (const DeckPtr &deck : QList(decks_))
            checkLanding(deck);
    } else if (verb == u"check-deck") {
        if (const DeckPtr deck = named())
            checkLanding(deck);
    } else if (verb == u"verify") {
        for (const DeckPtr &deck : QList(decks_))
            verifyLanded(deck);
    } else if (verb == u"verify-deck") {
        if (const DeckPtr deck = named())
            verifyLanded(deck);
    } else if (verb == u"transfer-again") {
        enqueue(true, Choice::every);
    } else if (verb == u"transfer-again-deck") {
        if (hasID)
            enqueue(true, Choice::byID, id);
    } else if (verb == u"transfer-deck") {
        if (hasID)
            enqueue(false, Choice::byID, id);
    } else if (verb == u"transfer") {
        if (hasID && line->rest)
            enqueueMany(id, line->rest->split(QChar(0x0001)));
    } else if (verb == u"format" || verb == u"format-force") {
        if (hasID)
            format(id, verb == u"format-force", line->rest.value_or(QString()));
    } else if (verb == u"format-all") {
        for (const DeckPtr &deck : QList(decks_))
            format(deck->idText(), false, id);
    } else if (verb == u"pause") {
        pause();
    } else if (verb == u"resume") {
        resume();
    } else if (verb == u"rename-folder") {
        if (hasID && line->rest)
            renameFolder(id, *line->rest);
    } else if (verb == u"expect") {
        if (hasID)
            expect(id, line->rest);
    } else if (verb == u"cancel") {
        cancel();
    }
}

void TransferEngine::pause()
{
    generation_->fetch_add(1);
    runState_ = QStringLiteral("paused");
    for (const DeckPtr &deck : decks_) {
        for (ClipFile &clip : deck->files) {
            if (clip.state != Kind::active)
                continue;
            clip.state = Kind::queued;
            clip.recopy = false;
            clip.verifiedBefore = false;
        }
    }
    report(true);
}

void TransferEngine::resume()
{
    runState_ = QStringLiteral("running");
    pump();
    report(true);
}

void TransferEngine::cancel()
{
    generation_->fetch_add(1);
    runState_ = QStringLiteral("idle");
    for (const DeckPtr &deck : decks_) {
        for (ClipFile &clip : deck->files) {
            if (clip.state != Kind::active && clip.state != Kind::queued)
                continue;
            clip.state = clip.done < 1 ? Kind::listed : Kind::partial;
            clip.recopy = false;
            clip.verifiedBefore = false;
        }
    }
    report(true);
}

void TransferEngine::expect(const QString &deckID, const std::optional<QString> &identity)
{
    const DeckPtr deck = deckNamed(deckID);
    if (!deck)
        return;
    const QString trimmed = trimBlanks(identity.value_or(QString()));
    deck->source.hardwareID = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    const auto &expected = deck->source.hardwareID;
    const bool settled = deck->uniqueID && !deck->held && !deck->files.isEmpty() &&
        (!expected || *expected == *deck->uniqueID);
    if (!settled && !deck->working)
        listDeck(deck);
}

void TransferEngine::pump()
{
    if (runState_ != u"running")
        return;
    bool busy = false;
    for (const DeckPtr &deck : decks_) {
        for (const ClipFile &clip : deck->files)
            busy = busy || clip.state == Kind::active;
    }
    for (const DeckPtr &deck : QList(decks_)) {
        if (deck->working || deck->formatting || deck->held)
            continue;
        const auto queued = std::find_if(deck->files.begin(), deck->files.end(),
                                         [](const ClipFile &clip) { return clip.state == Kind::queued; });
        if (queued == deck->files.end())
            continue;
        if (!busy) {
            deck->working = true;
            deck->activeSince = now();
            queued->state = Kind::active;
            deck->checkSeq += 1;
            transfer(deck, int(queued - deck->files.begin()));
        }
        busy = true;
    }
    const auto anyDeck = [&](auto test) { return std::any_of(decks_.begin(), decks_.end(), test); };
    if (anyDeck([](const DeckPtr &deck) { return deck->working; }))
        return;
    const auto hasClip = [](const Deck &deck, std::initializer_list<Kind> kinds) {
        return std::any_of(deck.files.begin(), deck.files.end(), [&](const ClipFile &clip) {
            return std::find(kinds.begin(), kinds.end(), clip.state) != kinds.end();
        });
    };
    if (anyDeck([&](const DeckPtr &deck) { return hasClip(*deck, {Kind::queued}); }))
        return;
    runState_ = QStringLiteral("idle");
    for (const DeckPtr &deck : QList(decks_)) {
        if (hasClip(*deck, {Kind::done, Kind::verified, Kind::partial, Kind::failed}))
            checkLanding(deck);
    }
}

void TransferEngine::noteHold(Deck &deck, HoldKind kind, const QString &sentence)
{
    const double at = now();
    if (deck.loggedHold && deck.loggedHold->sentence == sentence &&
        at - deck.loggedHold->at < holdLogRepeatSeconds)
        return;
    deck.loggedHold = LoggedHold{sentence, at};
    activityLog().note(kind == HoldKind::recording ? ActivityLogEntry::Kind::deckRecording
                                                   : ActivityLogEntry::Kind::deckHeld,
                       deck.source.name, deck.source.host, holdKindText(kind), ActivityLogEntry::Phase::probe,
                       sentence, QString());
}

void TransferEngine::releaseHoldsForFreshPress()
{
    for (const DeckPtr &deck : decks_) {
        if (!deck->held)
            continue;
        deck->held = false;
        deck->holdStreak = 0;
        if (deck->loggedHold && deck->status == deck->loggedHold->sentence)
            deck->status = deck->summary;
    }
}
