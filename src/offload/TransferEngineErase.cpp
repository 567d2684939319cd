#include "offload/TransferEngine.h"

#include "core/ClockTimer.h"
#include "routelog/ActivityLog.h"

namespace {

using Kind = TransferEngine::ClipFile::Kind;
constexpr qint64 eraseHeartbeatMs = 1000;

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
