#include "sync/service/PeerSync.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/RunDetached.h"
#include "core/TurnReader.h"
#include "registry/Bonjour.h"
#include "sync/ConfigArchive.h"
#include "sync/ConfigSelection.h"
#include "sync/service/PeerRequestReader.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// A FETCH waiting for the operator outlives the silence mark, so few may wait: one per host, from
// at most two hosts at a time. Everyone else still gets the other places at once.
constexpr qsizetype consentHostsLimit = 2;
constexpr qint64 servedSilenceMs = 10'000;
constexpr qint64 servedPromptMs = 120'000;
constexpr qint64 servedReplyMs = 60'000;
// The known copies asked for their address to name a requester, and how long each may take.
constexpr qsizetype namedPeersLimit = 16;
constexpr std::chrono::milliseconds nameLookupTime = std::chrono::seconds(2);

ClockTimer *singleShot(QObject *parent, qint64 ms, std::function<void()> fire)
{
    auto *timer = new ClockTimer(ms, ClockTimer::Kind::singleShot, parent);
    QObject::connect(timer, &ClockTimer::timeout, parent, std::move(fire));
    timer->start();
    return timer;
}

} // namespace

// What one served connection has read, and whether its reply is under way.
struct PeerSync::ServedConnection : QObject {
    using QObject::QObject;
    PeerRequestReader request;
    bool asked = false; // the request is whole
    bool replying = false;
    bool onSyncService = false;
    quint64 place = 0;
};

void PeerSync::serve(QTcpSocket *socket, const ArchiveProvider &provider)
{
    // Served connections outlive their listener: turning the setting off lets them end by
    // their own time-outs.
    socket->setParent(this);
    // Only the sync listener hands over an archive provider.
    auto *state = new ServedConnection(socket);
    state->onSyncService = bool(provider);
    state->place = nextPlace_++;
    const std::optional<QString> host = FairPlaces::hostOf(socket->peerAddress());
    const auto admitted = host ? placesOf(*state).admit(state->place, *host, Clock::monotonicMs())
                               : std::unexpected(FairPlaces::Refusal::allTaken);
    if (!admitted) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (admitted->evicted) {
        for (auto served = serving_.cbegin(); served != serving_.cend(); ++served) {
            if (served.value()->place == *admitted->evicted) {
                connectionGone(served.key());
                break;
            }
        }
    }
    serving_.insert(socket, state);
    const auto ownsPrompt = [this, socket] {
        return pendingRequest_ && pendingRequest_->connection == socket;
    };
    const auto waitsForOperator = [this, socket, ownsPrompt] {
        return ownsPrompt() || std::ranges::any_of(waitingFetches_, [socket](const WaitingFetch &w) {
                   return w.connection == socket;
               });
    };
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connectionGone(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { connectionGone(socket); });
    // Once a reply has begun it has its own time, so that an answer given near either mark
    // still reaches the requester whole.
    singleShot(state, servedSilenceMs, [this, socket, state, waitsForOperator] {
        if (!waitsForOperator() && !state->replying)
            connectionGone(socket);
    });
    singleShot(state, servedPromptMs, [this, socket, state, ownsPrompt] {
        if (ownsPrompt())
            clearPendingRequest();
        if (!state->replying)
            connectionGone(socket);
    });
    TurnReader *reader = TurnReader::bytes(
        *socket, requestLimit + 1, [this, socket, state, provider](const QByteArray &bytes) {
            const std::optional<PeerWire::Request> request = state->request.append(bytes);
            if (state->request.size() > requestLimit) {
                connectionGone(socket);
                return;
            }
            if (request) {
                state->asked = true;
                placesOf(*state).heard(state->place, Clock::monotonicMs());
                placesOf(*state).answering(state->place);
                handle(socket, *request, provider);
            }
        });
    // One request a connection: what follows it is not read.
    reader->holdWhile([state = QPointer(state)] { return !state || state->asked; });
}

void PeerSync::handle(QTcpSocket *socket, const PeerWire::Request &request, const ArchiveProvider &provider)
{
    if (request.verb == QStringLiteral("WHO") && request.question && request.question->wireVersion <= 1) {
        reply(socket,
              PeerWire::WhoAnswer{1, PeerWire::answer(*request.question, journal_, Clock::now())}.toJson());
    } else if (request.verb == QStringLiteral("OFFER") && provider) {
        const ConfigArchive archive = provider();
        const ConfigSelection::Counts counts = ConfigSelection::counts(archive);
        const PeerWire::Offer offer{
            1,
            machineName(),
            archive.exportedBy,
            {counts.devices, counts.groups, counts.panels, counts.salvos, counts.labels}};
        reply(socket, offer.toJson());
    } else if (request.verb == QStringLiteral("FETCH") && provider) {
        fetchConsent(socket, provider);
    } else {
        connectionGone(socket);
    }
}

void PeerSync::fetchConsent(QTcpSocket *socket, const ArchiveProvider &provider)
{
    const QHostAddress host = socket->peerAddress();
    const QList<QHostAddress> waiting = hostsAwaitingConsent();
    if (waiting.size() >= consentHostsLimit ||
        std::ranges::any_of(waiting, [&](const QHostAddress &each) { return each.isEqual(host); })) {
        connectionGone(socket);
        return;
    }
    // A FETCH that comes while the operator is asked about another waits its turn, within its
    // connection's own time.
    if (pendingRequest_) {
        waitingFetches_.append({socket, provider});
        return;
    }
    const QPointer<QTcpSocket> connection(socket);
    const auto respond = [this, connection, provider](bool share) {
        if (!connection || !serving_.contains(connection.data()))
            return;
        if (share)
            reply(connection.data(), provider().peerBytes());
        else
            connectionGone(connection.data());
    };
    pendingRequest_ = PendingRequest{QUuid::createUuid(),
                                     socket->peerAddress().toString() + QLatin1Char(':') +
                                         QString::number(socket->peerPort()),
                                     connection, respond};
    Q_EMIT pendingRequestChanged();
    runDetached(nameRequester(pendingRequest_->id, socket->peerAddress()));
}

// One address per FETCH that is put to the operator or waits its turn.
QList<QHostAddress> PeerSync::hostsAwaitingConsent() const
{
    QList<QHostAddress> hosts;
    if (pendingRequest_ && pendingRequest_->connection)
        hosts.append(pendingRequest_->connection->peerAddress());
    for (const WaitingFetch &waiting : waitingFetches_) {
        if (waiting.connection)
            hosts.append(waiting.connection->peerAddress());
    }
    return hosts;
}

// The name the requesting copy announces on the network, found among the copies this one
// knows by resolving their services to the request's address. It goes beside the address and
// port, never in their place: any host can announce any name.
QCoro::Task<> PeerSync::nameRequester(QUuid request, QHostAddress address)
{
    QList<Peer> known = whoPeers_;
    for (const Peer &peer : peers_) {
        if (!std::ranges::any_of(known, [&](const Peer &k) { return k.id == peer.id; }))
            known.append(peer);
    }
    const QPointer<PeerSync> self(this);
    for (const Peer &peer : known.mid(0, namedPeersLimit)) {
        // Named, not a temporary of the awaited call: this compiler may release those twice.
        const ConnectionEndpoint::Service service{peer.id, peer.serviceType, QStringLiteral("local.")};
        const std::optional<ConnectionEndpoint::HostPort> found =
            co_await Bonjour::shared().resolve(service, IpVersion::v4, nameLookupTime);
        if (!self || !self->pendingRequest_ || self->pendingRequest_->id != request)
            co_return;
        if (found && QHostAddress(found->host).isEqual(address)) {
            self->pendingRequest_->requester =
                peer.machineName + QStringLiteral(" (") + self->pendingRequest_->requester + u')';
            Q_EMIT self->pendingRequestChanged();
            co_return;
        }
    }
}

void PeerSync::clearPendingRequest()
{
    pendingRequest_.reset();
    Q_EMIT pendingRequestChanged();
    // The next request is put to the operator in a later turn: the shell clears the answered
    // one right after answering it, which must not clear the next as well.
    if (!waitingFetches_.isEmpty())
        QMetaObject::invokeMethod(this, &PeerSync::askNextWaitingFetch, Qt::QueuedConnection);
}

void PeerSync::askNextWaitingFetch()
{
    while (!pendingRequest_ && !waitingFetches_.isEmpty()) {
        const WaitingFetch next = waitingFetches_.takeFirst();
        if (next.connection && serving_.contains(next.connection.data()))
            fetchConsent(next.connection.data(), next.provider);
    }
}

void PeerSync::reply(QTcpSocket *socket, const QByteArray &bytes)
{
    ServedConnection *state = serving_.value(socket);
    if (state) {
        state->replying = true;
        singleShot(state, servedReplyMs, [this, socket] { connectionGone(socket); });
    }
    socket->write(bytes);
    // The connection closes once the bytes have gone; the requester reads to the end of it.
    socket->disconnectFromHost();
}

FairPlaces &PeerSync::placesOf(const ServedConnection &state)
{
    return state.onSyncService ? syncPlaces_ : whoPlaces_;
}

void PeerSync::connectionGone(QTcpSocket *socket)
{
    ServedConnection *state = serving_.take(socket);
    if (!state)
        return;
    placesOf(*state).release(state->place, Clock::monotonicMs());
    socket->disconnect(this);
    waitingFetches_.removeIf(
        [socket](const WaitingFetch &w) { return !w.connection || w.connection == socket; });
    if (pendingRequest_ && pendingRequest_->connection == socket)
        clearPendingRequest();
    socket->abort();
    socket->deleteLater();
}
