#include "erase/runner/DeckSeal.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "registry/ConnectionStore.h"

namespace {

using SealKind = DeckSeal::Verdict::Kind;
constexpr qsizetype clipCacheLimit = 64;

DeckSeal::Verdict countRows(const QString &transport, const QList<HyperDeckTransferConfig::ClipRow> &rows)
{
    DeckSeal::Verdict verdict{SealKind::counted, transport};
    for (const HyperDeckTransferConfig::ClipRow &row : rows) {
        if (row.state == u"verified") {
            ++verdict.verified;
            verdict.sampled += row.proof == u"whole" ? 0 : 1;
        } else if (row.state == u"done" || row.state == u"already" || row.state == u"verifying") {
            ++verdict.unchecked;
        } else {
            ++verdict.missing;
        }
    }
    return verdict;
}

QString verb(const DeckSeal::Verdict &v)
{
    if (v.sampled == 0)
        return QStringLiteral("verified in full");
    if (v.sampled == v.verified)
        return QStringLiteral("verified by size and sample");
    return QStringLiteral("verified (") + QString::number(v.sampled) + QStringLiteral(" by size and sample)");
}

} // namespace

DeckSeal::Decoded &DeckSeal::Decoded::shared()
{
    static Decoded cache;
    return cache;
}

// The settings map hands out the same shared text until it changes, so a redraw is recognised
// without reading it through.
static bool sameText(const QString &cached, const QString &raw)
{
    return (cached.size() == raw.size() && cached.constData() == raw.constData()) || cached == raw;
}

QList<HyperDeckTransferConfig::DeckRow> DeckSeal::Decoded::decks(const RouterController *controller,
                                                                 const QString &raw)
{
    auto found = roster_.find(controller);
    if (found != roster_.end() && sameText(found->raw, raw))
        return found->rows;
    ++decodes_;
    const auto rows = HyperDeckTransferConfig::decodeDecks(raw);
    roster_.insert(controller, {raw, rows});
    return rows;
}

QList<HyperDeckTransferConfig::ClipRow> DeckSeal::Decoded::rows(const QString &deckID, const QString &raw)
{
    auto found = clips_.find(deckID);
    if (found != clips_.end() && sameText(found->raw, raw))
        return found->rows;
    ++decodes_;
    const auto rows = HyperDeckTransferConfig::decodeRows(raw);
    if (clips_.size() > clipCacheLimit)
        clips_.clear();
    clips_.insert(deckID, {raw, rows});
    return rows;
}

DeckSeal::Verdict DeckSeal::Decoded::counted(const QString &deckID, const QString &raw,
                                             const QString &transport)
{
    const QList<HyperDeckTransferConfig::ClipRow> decoded = rows(deckID, raw);
    Cached<HyperDeckTransferConfig::ClipRow> &cached = clips_[deckID];
    if (!cached.counts)
        cached.counts = countRows(QString(), decoded);
    Verdict verdict = *cached.counts;
    verdict.transport = transport;
    return verdict;
}

DeckSeal DeckSeal::read(const QString &host, ConnectionStore &store)
{
    const QString wanted = trimSpacesAndTabs(host);
    std::optional<QString> offline;
    std::optional<std::pair<QString, std::optional<Route>>> unlisted;
    for (const RouterConnection &device : store.transportsReading(wanted)) {
        RouterController *controller = store.controller(device);
        if (!controller->isConnected()) {
            if (!offline)
                offline = device.name;
            continue;
        }
        const QMap<QString, QString> &settings = controller->deviceConfig().raw;
        std::optional<Route> route;
        Verdict counted{SealKind::counted, device.name};
        for (const auto &deck :
             Decoded::shared().decks(controller, settings.value(QStringLiteral("xfer.decks")))) {
            if (trimSpacesAndTabs(deck.host) != wanted)
                continue;
            route = Route{controller, deck.id, device.name};
            counted = Decoded::shared().counted(
                deck.id, settings.value(HyperDeckTransferConfig::deckKey(deck.id, u".clips")), device.name);
            break;
        }
        if (counted.verified + counted.unchecked + counted.missing > 0)
            return {counted, route};
        if (!unlisted)
            unlisted = std::pair{device.name, route};
    }
    if (unlisted)
        return {{SealKind::unlisted, unlisted->first}, unlisted->second};
    if (offline)
        return {{SealKind::transportOffline, *offline}, std::nullopt};
    return {};
}

std::optional<QString> DeckSeal::counts() const
{
    if (verdict.kind != SealKind::counted)
        return std::nullopt;
    return QString::number(verdict.verified) + u' ' + verb(verdict) + QStringLiteral(" · ") +
        QString::number(verdict.unchecked) + QStringLiteral(" on the server, unverified · ") +
        QString::number(verdict.missing) + QStringLiteral(" not on the server");
}

QString DeckSeal::headline() const
{
    switch (verdict.kind) {
    case SealKind::transportOffline:
        return verdict.transport +
            QStringLiteral(
                   " reads this deck but is not connected — nothing here can say what is on the server.");
    case SealKind::unlisted:
        return verdict.transport +
            QStringLiteral(" lists no clips for this deck — nothing here can say what is on the server.");
    case SealKind::untracked:
        return QStringLiteral(
            "No offload is tracking this deck — nothing here can say what is on the server, and "
            "nothing will check the card afterwards.");
    case SealKind::counted:
        break;
    }
    const qint64 open = verdict.unchecked + verdict.missing;
    if (open > 0)
        return QString::number(open) + QStringLiteral(" clip") +
            (open == 1 ? QStringLiteral(" is") : QStringLiteral("s are")) +
            QStringLiteral(" not verified on the server.");
    const qint64 all = verdict.verified;
    return QStringLiteral("All ") + QString::number(all) + QStringLiteral(" clip") +
        (all == 1 ? QString() : QStringLiteral("s")) + u' ' + verb(verdict) +
        QStringLiteral(" on the server.");
}

bool DeckSeal::isVerified() const
{
    return verdict.kind == SealKind::counted && verdict.unchecked == 0 && verdict.missing == 0;
}
