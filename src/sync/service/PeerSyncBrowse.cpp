#include "sync/service/PeerSync.h"

#include "groups/RackOrder.h"
#include "registry/Bonjour.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerExchange.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr qint64 offerTimeoutMs = 8'000;
// Longer than the serving copy keeps its prompt, so that a late Share still finds us waiting.
constexpr qint64 fetchTimeoutMs = 125'000;
constexpr qint64 countLimit = 100'000;

ConnectionEndpoint endpointOf(const PeerSync::Peer &peer)
{
    if (peer.address)
        return {*peer.address};
    return {ConnectionEndpoint::Service{peer.id, peer.serviceType, QStringLiteral("local.")}};
}

void sendVerb(const char *verb, const PeerSync::Peer &peer, qint64 timeoutMs, qsizetype limit,
              PeerExchange::AnsweredFrom answeredFrom, PeerExchange::Completion completion)
{
    PeerExchange::send(QByteArray(verb), endpointOf(peer), timeoutMs, false, limit, std::move(answeredFrom),
                       std::move(completion));
}

// The listed peer of that service name, or the list's end.
template <typename List>
auto findPeer(List &peers, const QString &id)
{
    return std::find_if(peers.begin(), peers.end(),
                        [&](const PeerSync::Peer &peer) { return peer.id == id; });
}

PeerWire::Counts clamped(PeerWire::Counts counts)
{
    for (qint64 *value : {&counts.devices, &counts.groups, &counts.panels, &counts.salvos, &counts.labels})
        *value = std::clamp<qint64>(*value, 0, countLimit);
    return counts;
}

} // namespace

void PeerSync::startBrowsing()
{
    browsingForSheet_ = true;
    ensureBrowsing();
    for (const Peer &peer : QList<Peer>(peers_)) {
        if (!peer.counts)
            requestOffer(peer);
    }
}

void PeerSync::ensureBrowsing()
{
    if (browser_)
        return;
    browser_ = Bonjour::shared().browse(QLatin1StringView(syncType));
    connect(browser_.get(), &BonjourBrowser::resultsChanged, this, &PeerSync::browsed);
}

void PeerSync::stopBrowsingIfIdle()
{
    if (browsingForSheet_)
        return;
    browser_.reset();
    if (!peers_.isEmpty()) {
        peers_.clear();
        Q_EMIT peersChanged();
    }
}

void PeerSync::browsed(const QList<BonjourResult> &results)
{
    QHash<QString, Peer> known;
    for (const Peer &peer : peers_)
        known.insert(peer.id, peer);
    QList<Peer> found;
    QSet<QString> seen;
    for (const BonjourResult &result : results) {
        const QString &name = result.service.name;
        if (name == publishedName_ || seen.contains(name))
            continue;
        seen.insert(name);
        found.append(known.value(name,
                                 Peer{name, machineNameOf(name), QString(), QLatin1StringView(syncType),
                                      std::nullopt, std::nullopt}));
    }
    std::stable_sort(found.begin(), found.end(), [](const Peer &a, const Peer &b) {
        return RackOrder::nameLess(a.machineName, b.machineName);
    });
    if (found != peers_) {
        peers_ = found;
        Q_EMIT peersChanged();
    }
    if (!browsingForSheet_)
        return;
    for (const Peer &peer : found) {
        if (!peer.counts)
            requestOffer(peer);
    }
}

QString PeerSync::Peer::nameAndAddress() const
{
    const std::optional<QString> where = answeredFrom ? answeredFrom
        : address                                     ? std::optional(address->host)
                                                      : std::nullopt;
    return where ? machineName + QStringLiteral(" (") + *where + QLatin1Char(')') : machineName;
}

std::optional<PeerSync::Peer> PeerSync::peer(const QString &id) const
{
    ViewReads::note(ViewRead::Fact::offers);
    const auto entry = findPeer(peers_, id);
    return entry == peers_.end() ? std::nullopt : std::optional(*entry);
}

void PeerSync::noteAnsweredFrom(const QString &id, const std::optional<QString> &address)
{
    const auto entry = findPeer(peers_, id);
    if (!address || entry == peers_.end() || entry->answeredFrom == address)
        return;
    entry->answeredFrom = address;
    Q_EMIT peersChanged();
}

PeerExchange::AnsweredFrom PeerSync::recordingAddressOf(const QString &id)
{
    return [self = QPointer<PeerSync>(this), id](std::optional<QString> address) {
        if (self)
            self->noteAnsweredFrom(id, address);
    };
}

void PeerSync::requestOffer(const Peer &peer)
{
    // Every change to the list asks each copy that has not answered yet: one still being asked is
    // not asked again, so a copy that never answers costs one exchange however often the list
    // changes.
    if (offersAsked_.contains(peer.id))
        return;
    offersAsked_.insert(peer.id);
    const QPointer<PeerSync> self(this);
    sendVerb("OFFER", peer, offerTimeoutMs, PeerExchange::shortReplyLimit, recordingAddressOf(peer.id),
             [self, id = peer.id](std::optional<QByteArray> bytes) {
                 if (self)
                     self->offersAsked_.remove(id);
                 if (!bytes || !self)
                     return;
                 const std::optional<PeerWire::Offer> offer = PeerWire::Offer::fromJson(*bytes);
                 if (!offer || offer->wireVersion > 1)
                     return;
                 const auto entry = findPeer(self->peers_, id);
                 if (entry == self->peers_.end())
                     return;
                 entry->counts = clamped(offer->counts);
                 entry->appVersion = offer->appVersion;
                 Q_EMIT self->peersChanged();
             });
}

void PeerSync::requestArchive(const Peer &peer, std::function<void(std::optional<ConfigArchive>)> completion)
{
    sendVerb("FETCH", peer, fetchTimeoutMs, PeerExchange::replyLimit, recordingAddressOf(peer.id),
             [completion = std::move(completion)](std::optional<QByteArray> bytes) {
                 if (!bytes) {
                     completion(std::nullopt);
                     return;
                 }
                 std::expected<ConfigArchive, QString> archive = ConfigArchive::fromPeerBytes(*bytes);
                 if (!archive || archive->formatVersion > 1)
                     completion(std::nullopt);
                 else
                     completion(std::move(*archive));
             });
}
