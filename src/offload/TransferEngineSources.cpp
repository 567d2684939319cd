#include "offload/TransferEngine.h"

#include "core/TextRules.h"

namespace {

constexpr QChar lineBreak(0x0002);
constexpr QChar fieldBreak(0x0001);

// One line of a source list: id, host, name and the optional confirmed identity, taken as they
// stand. None for a line with too few fields or an id that is not a UUID.
std::optional<TransferSource> readSource(QStringView line)
{
    const QList<QStringView> fields = line.split(fieldBreak);
    if (fields.size() < 3)
        return std::nullopt;
    const QUuid id = QUuid::fromString(fields[0]);
    if (id.isNull())
        return std::nullopt;
    TransferSource source{id, fields[2].toString(), fields[1].toString(), std::nullopt};
    if (fields.size() >= 4 && !fields[3].isEmpty())
        source.hardwareID = fields[3].toString();
    return source;
}

} // namespace

void TransferEngine::setSources(const QString &lines)
{
    QList<TransferSource> sources;
    for (QStringView line : QStringView(lines).split(lineBreak)) {
        if (auto source = readSource(line))
            sources.append(*source);
    }
    if (sources.isEmpty())
        return;

    const QList<DeckPtr> existing = decks_;
    QList<DeckPtr> kept;
    QList<DeckPtr> made;
    QList<DeckPtr> reidentified;
    const auto find = [&](const TransferSource &source) -> DeckPtr {
        for (const DeckPtr &deck : existing) {
            if (deck->source.id == source.id && !kept.contains(deck))
                return deck;
        }
        // A re-created entry at the address of a deck kept only for its copy takes that deck over.
        const QString host = trimBlanks(source.host);
        for (const DeckPtr &deck : existing) {
            if (deck->departed && trimBlanks(deck->source.host) == host && !kept.contains(deck))
                return deck;
        }
        return nullptr;
    };
    QList<DeckPtr> next;
    for (const TransferSource &source : std::as_const(sources)) {
        if (const DeckPtr deck = find(source)) {
            if (deck->source.hardwareID != source.hardwareID)
                reidentified.append(deck);
            deck->source = source;
            deck->departed = false;
            kept.append(deck);
            next.append(deck);
        } else {
            const DeckPtr fresh = std::make_shared<Deck>(source);
            made.append(fresh);
            next.append(fresh);
        }
    }
    // A deck that is copying finishes its run before it leaves.
    for (const DeckPtr &deck : existing) {
        if (deck->working && !kept.contains(deck)) {
            deck->departed = true;
            next.append(deck);
        }
    }
    decks_ = next;
    for (const DeckPtr &deck : std::as_const(made))
        listDeck(deck);
    for (const DeckPtr &deck : std::as_const(reidentified)) {
        if (deck->working)
            continue;
        if (deck->held &&
            (deck->holdKind == HoldKind::mismatch || deck->holdKind == HoldKind::unidentified)) {
            deck->held = false;
            deck->loggedHold.reset();
        }
        listDeck(deck);
    }
    pump();
    report(true);
}
