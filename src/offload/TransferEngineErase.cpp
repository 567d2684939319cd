#include "offload/TransferEngine.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "erase/HyperDeckFormatter.h"
#include "offload/transfer/DeckListing.h"
#include "routelog/ActivityLog.h"

namespace {

using Kind = TransferEngine::ClipFile::Kind;
constexpr qint64 eraseHeartbeatMs = 1000;
constexpr qint64 secondListingMs = 8000;
constexpr double listingTimeout = 12;

QString pluralS(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QString clipKey(const QString &path, qint64 size)
{
    return path + QChar(0x1F) + QString::number(size);
}

QString heldSentence(TransferEngine::HoldKind kind)
{
    using Hold = TransferEngine::HoldKind;
    switch (kind) {
    case Hold::recording:
        return QStringLiteral(
            "this deck is recording. Nothing was erased. Stop the recording and press Erase again.");
    case Hold::unreachable:
        return QStringLiteral(
            "this deck did not say whether it is recording, so nothing was erased. Check the deck "
            "is reachable and press Erase again.");
    case Hold::mismatch:
        return QStringLiteral(
            "this address answers as a different HyperDeck than the one this entry was confirmed "
            "against, so nothing was erased. Fix the address, or accept the unit that is there, "
            "and press Erase again.");
    case Hold::unidentified:
        break;
    }
    return QStringLiteral(
        "this deck did not say which unit it is, and this entry is confirmed against a particular "
        "one, so nothing was erased. Check its control port and press Erase again.");
}

// What the deck holds now, or the sentence that ends the run. Every wait, the greeting and the
// login included, ends at `deadline`.
std::expected<DeckListing::Walk, QString> listAgain(const QString &host, int port, qint64 deadline)
{
    auto client = FTPClient::connect(host, port, listingTimeout, {deadline, nullptr});
    // A QString, not the builder the sum would make: the builder would point at parts gone by then.
    const auto unanswered = [](const FTPClient::Failure &failure) -> QString {
        return QStringLiteral("this deck would not say what it is holding now (") + failure.text() +
            QStringLiteral("), so nothing was erased. Check it is reachable and press Erase again.");
    };
    if (!client)
        return std::unexpected(unanswered(client.error()));
    FTPClient &ftp = **client;
    if (auto in = ftp.login(QString(), QString()); !in)
        return std::unexpected(unanswered(in.error()));
    auto walk = DeckListing::walkClips(ftp);
    ftp.quit();
    if (!walk)
        return std::unexpected(unanswered(walk.error()));
    return *walk;
}

// Why the card no longer matches what was listed; empty when it does.
QString changedCard(const QSet<QString> &listed, const DeckListing::Walk &walk)
{
    QSet<QString> current;
    for (const DeckListing::Clip &clip : walk.clips)
        current.insert(clipKey(clip.path, clip.size));
    if (current == listed)
        return {};
    const qsizetype added = (current - listed).size();
    const qsizetype gone = (listed - current).size();
    QString sentence = QStringLiteral("this deck no longer holds what was checked. ");
    if (added > 0)
        sentence += QString::number(added) + QStringLiteral(" clip") +
            (added == 1 ? QStringLiteral(" is") : QStringLiteral("s are")) + QStringLiteral(" on it that ") +
            (added == 1 ? QStringLiteral("was") : QStringLiteral("were")) +
            QStringLiteral(" not there when it was listed");
    if (added > 0 && gone > 0)
        sentence += QStringLiteral(", and ");
    if (gone > 0)
        sentence += QString::number(gone) + QStringLiteral(" that ") +
            (gone == 1 ? QStringLiteral("was") : QStringLiteral("were")) + QStringLiteral(" listed ") +
            (gone == 1 ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" gone");
    return sentence +
        QStringLiteral(". Nothing was erased — a card this app has not read is not a card it will "
                       "wipe. It has been listed again just now, so the next Erase is about what is "
                       "on it at this moment.");
}

QString successSentence(const HyperDeckFormatter::Erasure &erasure, const QString &word)
{
    QStringList slots;
    for (int slot : erasure.erased)
        slots << QString::number(slot);
    QString sentence = erasure.erased.size() == 1
        ? QString(QStringLiteral("done — slot ") + slots.first() + QStringLiteral(" as ") + word)
        : QString(QStringLiteral("done — ") + QString::number(slots.size()) +
                  QStringLiteral(" disks (slots ") + slots.join(QStringLiteral(", ")) +
                  QStringLiteral(") as ") + word);
    if (!erasure.notReady.isEmpty())
        sentence += QStringLiteral(". Not erased: ") + erasure.notReady.join(QStringLiteral("; "));
    return sentence;
}

QString unverifiedSentence(const QList<TransferEngine::ClipFile> &files)
{
    QStringList names;
    int count = 0;
    int landed = 0;
    for (const TransferEngine::ClipFile &clip : files) {
        if (clip.state == Kind::verified)
            continue;
        ++count;
        landed += (clip.state == Kind::done || clip.state == Kind::already) ? 1 : 0;
        if (names.size() < 3)
            names << clip.name;
    }
    if (count == 0)
        return {};
    const bool one = count == 1;
    QString sentence = QString::number(count) +
        (one ? QStringLiteral(" clip on this deck is") : QStringLiteral(" clips on this deck are")) +
        QStringLiteral(" not verified on the server yet (") + names.join(QStringLiteral(", ")) +
        (count >= 4 ? QStringLiteral(", …") : QString()) + QStringLiteral("). ");
    if (landed == count)
        sentence +=
            QStringLiteral("They are on the server, but this app has not read them back to prove they are "
                           "the deck's own bytes — press Verify on Server.");
    else if (landed == 0)
        sentence += QStringLiteral("Transfer them first.");
    else
        sentence += QStringLiteral(
            "Transfer the ones that have not landed, then press Verify on Server for the rest.");
    return sentence;
}

} // namespace

void TransferEngine::refuseFormat(Deck &deck, const QString &sentence)
{
    deck.formatState = sentence;
    activityLog().note(ActivityLogEntry::Kind::eraseFailed, deck.source.name, deck.source.host, QString(),
                       std::nullopt, sentence, deck.formatLog);
    report(true);
}

void TransferEngine::format(const QString &deckID, bool force, const QString &filesystem)
{
    const DeckPtr deck = deckNamed(deckID);
    if (!deck) {
        activityLog().note(
            ActivityLogEntry::Kind::eraseFailed, QStringLiteral("Offload"), QString(), QString(),
            std::nullopt,
            QStringLiteral("An erase was asked for a deck that is no longer in this offload's list. "
                           "Nothing was erased."),
            QString());
        return;
    }
    if (deck->files.isEmpty())
        return refuseFormat(
            *deck,
            QStringLiteral("there are no clips listed for this deck, so there is nothing this "
                           "app can vouch for. Press Refresh first."));
    if (const QString unverified = unverifiedSentence(deck->files); !force && !unverified.isEmpty())
        return refuseFormat(*deck, unverified);
    if (deck->working)
        return refuseFormat(*deck, QStringLiteral("this deck is transferring. Let it finish first."));
    if (deck->formatting) {
        activityLog().note(
            ActivityLogEntry::Kind::eraseFailed, deck->source.name, deck->source.host, QString(),
            std::nullopt,
            QStringLiteral("Erase was pressed again while an erase was already running on this deck. "
                           "The first one is still going; the second did nothing."),
            deck->formatLog);
        return;
    }
    deck->formatting = true;
    deck->formatState = QStringLiteral("working: Checking this deck is not recording…");
    deck->formatStartedAt = now();
    report(true);
    beatWhileErasing(deck);
    runErase(deck, deck->files, filesystem == u"HFS+");
}

void TransferEngine::beatWhileErasing(const DeckPtr &deck)
{
    auto *beat = new ClockTimer(eraseHeartbeatMs, ClockTimer::Kind::repeating, this);
    QObject::connect(beat, &ClockTimer::timeout, this, [this, beat, deck] {
        if (!deck->formatting) {
            beat->deleteLater();
            return;
        }
        report(true);
    });
    beat->start();
}

void TransferEngine::runErase(const DeckPtr &deck, const QList<ClipFile> &files, bool hfs)
{
    QSet<QString> listed;
    for (const ClipFile &clip : files)
        listed.insert(clipKey(clip.path, clip.size));
    const TransferSource source = deck->source;
    const qsizetype count = files.size();
    const int deckPort = deckPort_;
    const int controlPort = controlPort_;
    const HyperDeckFormatter::Filesystem filesystem =
        hfs ? HyperDeckFormatter::Filesystem::hfs : HyperDeckFormatter::Filesystem::exfat;
    // Every change of the deck happens on the engine's thread, in the order posted, and none once
    // the engine is gone.
    const auto hop = [way = hop_, this](std::function<void(TransferEngine &)> work) {
        way->post([this, work] { work(*this); });
    };
    const auto end = [hop, deck](const QString &sentence, bool listAfter) {
        hop([deck, sentence, listAfter](TransferEngine &engine) {
            deck->formatting = false;
            engine.refuseFormat(*deck, sentence);
            if (listAfter)
                engine.listDeck(deck);
        });
    };
    const auto progress = [hop, deck](const QString &text) {
        hop([deck, text](TransferEngine &engine) {
            if (!deck->formatting)
                return;
            deck->formatState = QStringLiteral("working: ") + text;
            engine.report(true);
        });
    };
    userPool().start(
        [=] {
            // The card's check is bounded like a listing, from the run's first connection.
            const qint64 deadline = Clock::monotonicMs() + DeckListing::Limits{}.milliseconds;
            const DeckReadiness ready = readiness(source.host, controlPort, source.hardwareID);
            if (const auto *held = std::get_if<DeckHeld>(&ready))
                return end(heldSentence(held->kind), false);
            progress(QStringLiteral("Checking the card still holds what was listed — ") +
                     QString::number(count) + QStringLiteral(" clip") + pluralS(count));
            const auto walk = listAgain(source.host, deckPort, deadline);
            if (!walk)
                return end(walk.error(), false);
            // A walk that could not see everything cannot vouch for the card it would wipe.
            if (walk->unseen > 0)
                return end(
                    QStringLiteral("this deck holds ") + QString::number(walk->unseen) +
                        QStringLiteral(" item") + pluralS(walk->unseen) +
                        QStringLiteral(" this app could not read, so nothing was erased — a card this app "
                                       "has not read is not a card it will wipe."),
                    false);
            if (walk->cut)
                return end(
                    DeckListing::cutText(*walk->cut) +
                        QStringLiteral(", so nothing was erased — a card this app has not read is not a "
                                       "card it will wipe."),
                    false);
            if (const QString changed = changedCard(listed, *walk); !changed.isEmpty())
                return end(changed, true);
            auto transcript = std::make_shared<HyperDeckFormatter::Transcript>();
            const QString sentence =
                eraseSession(source, controlPort, filesystem, count, transcript, progress);
            const QString log = transcript->joined();
            hop([deck, sentence, log](TransferEngine &engine) { engine.finishErase(deck, sentence, log); });
        },
        QThread::HighPriority);
}

QString TransferEngine::eraseSession(const TransferSource &source, int controlPort,
                                     HyperDeckFormatter::Filesystem filesystem, qsizetype listedClips,
                                     const std::shared_ptr<HyperDeckFormatter::Transcript> &transcript,
                                     const std::function<void(const QString &)> &progress)
{
    using namespace HyperDeckFormatter;
    auto opened = Session::open(source.host, controlPort, transcript);
    if (!opened)
        return opened.error().description();
    Session &session = **opened;
    const QString greeting = greet(session);
    if (const auto status = code(greeting); status && *status >= 100 && *status <= 199)
        return Failure::of(Failure::Kind::refused, nonEmptyLines(greeting).join(u'\n').trimmed())
            .description();
    progress(Phase{Phase::Kind::takingControl}.sentence());
    if (auto taken = takeRemote(session); !taken)
        return taken.error().description();
    progress(Phase{Phase::Kind::askingWhichDisks}.sentence());
    const auto survey = surveyMedia(session, source.hardwareID);
    if (!survey)
        return survey.error().description();
    if (survey->media.isEmpty()) {
        Failure failure{survey->notReady.isEmpty()
                            ? (listedClips > 0 ? Failure::Kind::listedButNoSlot : Failure::Kind::noMedia)
                            : Failure::Kind::mediaNotReady};
        failure.texts = survey->notReady;
        failure.clips = listedClips;
        failure.scanned = survey->scanned;
        return failure.description();
    }
    Erasure erasure{{}, survey->notReady};
    for (const Media &media : survey->media) {
        progress(
            Phase::erasing(media.slot, int(erasure.erased.size()), int(survey->media.size())).sentence());
        auto token = prepare(session, media.slot, word(filesystem), media.volumeName);
        auto done = token ? confirm(session, *token) : Result<void>(std::unexpected(token.error()));
        if (!done) {
            if (erasure.erased.isEmpty())
                return done.error().description();
            Failure partial = Failure::of(Failure::Kind::partial, done.error().description());
            partial.slots = erasure.erased;
            return partial.description();
        }
        erasure.erased << media.slot;
    }
    progress(Phase{Phase::Kind::checking}.sentence());
    return successSentence(erasure, word(filesystem));
}

void TransferEngine::finishErase(const DeckPtr &deck, const QString &sentence, const QString &log)
{
    const bool done = sentence.startsWith(u"done");
    deck->formatting = false;
    deck->formatState = sentence;
    deck->formatLog = log;
    activityLog().note(done ? ActivityLogEntry::Kind::erase : ActivityLogEntry::Kind::eraseFailed,
                       deck->source.name, deck->source.host, QString(), std::nullopt, sentence, log);
    if (done)
        deck->erasedAt = now();
    if (done || sentence.startsWith(u"Erased ")) {
        deck->files.clear();
        listDeck(deck);
        auto *again = new ClockTimer(secondListingMs, ClockTimer::Kind::singleShot, this);
        QObject::connect(again, &ClockTimer::timeout, this, [this, again, deck] {
            again->deleteLater();
            if (deck->erasedAt && !deck->working && !deck->formatting)
                listDeck(deck);
        });
        again->start();
    }
    report(true);
}
