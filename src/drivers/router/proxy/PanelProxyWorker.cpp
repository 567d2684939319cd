#include "drivers/router/proxy/PanelProxyWorker.h"

#include "drivers/router/proxy/PanelClaimLedger.h"

#include "core/BackgroundWork.h"
#include "core/BoundedListener.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ConnectionFailure.h"
#include "core/HostAddressText.h"
#include "core/NetworkError.h"
#include "core/Overloaded.h"
#include "core/ProcessPool.h"
#include "core/TurnReader.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/socket.h>

#include <algorithm>

namespace {

// One receive per direction at a time, at most this large, so no direction buffers more.
constexpr qint64 chunkLimit = 65536;
// A turn takes no more connections than there are places for panels.
constexpr int connectionsPerTurn = VideohubPanelProxy::maxPanels;
constexpr qint64 answerTimeoutMs = 12000;
// A panel may send any number of distinct headers; only the first few are worth a note each,
// and each is remembered only up to this length.
constexpr qsizetype headersNoted = 64;
constexpr qsizetype headerNoteLength = 200;
// A host that keeps being refused gets one line when it starts and then one a minute with the
// count, instead of a line per attempt. Hosts beyond this many within a minute share one line a
// minute.
constexpr qint64 refusalWindowMs = 60'000;
constexpr size_t refusalHostsNoted = 256;
// Reverse lookups block, sometimes for seconds: they wait their turn here, at most this many at
// once, apart from the pool that looks up device names.
constexpr qsizetype lookupsAtOnce = 2;

QThreadPool &namePool()
{
    static QThreadPool *const pool = makeProcessPool({.name = QStringLiteral("panelproxy.names"),
                                                      .maxThreads = int(lookupsAtOnce),
                                                      .priority = QThread::LowPriority});
    return *pool;
}

QString errorText(const NetworkError &error)
{
    return std::visit(Overloaded{
                          [](const NetworkError::Posix &posix) -> QString {
                              const char *text = ::strerrordesc_np(posix.code);
                              return text ? QString::fromUtf8(text)
                                          : QStringLiteral("error ") + QString::number(posix.code);
                          },
                          [](const NetworkError::Dns &dns) -> QString {
                              return QString::fromUtf8(::gai_strerror(dns.code));
                          },
                          [](const NetworkError::Tls &tls) -> QString {
                              return QStringLiteral("secure connection error ") + QString::number(tls.status);
                          },
                          [](const NetworkError::Other &other) -> QString { return other.description; },
                      },
                      error.value);
}

// Keep-alive probes after 30 s of silence, every 10 s, giving up after 3.
constexpr int keepAliveIdleS = 30;
constexpr int keepAliveIntervalS = 10;
constexpr int keepAliveProbes = 3;

// No-delay, and the keep-alive probes.
void tune(QAbstractSocket &socket)
{
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0)
        return;
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPIDLE, &keepAliveIdleS, sizeof keepAliveIdleS);
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPINTVL, &keepAliveIntervalS, sizeof keepAliveIntervalS);
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPCNT, &keepAliveProbes, sizeof keepAliveProbes);
}

// Keep-alive probes go only over an idle connection. With bytes on their way to a panel that has
// gone, the system would retry for a quarter of an hour, and the panel would hold its place all
// that time: unacknowledged bytes end the connection after the keep-alive's own minute instead.
void boundUnacknowledged(QAbstractSocket &socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    const unsigned int timeoutMs = (keepAliveIdleS + keepAliveProbes * keepAliveIntervalS) * 1000;
    if (descriptor >= 0)
        ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_USER_TIMEOUT, &timeoutMs, sizeof timeoutMs);
}

std::optional<QHostAddress> ipv4Literal(const QString &text)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    return QHostAddress(ntohl(parsed.s_addr));
}

// A blocking reverse lookup that must find a name; empty when there is none.
QString reverseName(const QString &address)
{
    const std::optional<QHostAddress> host = ipv4Literal(address);
    if (!host)
        return {};
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_addr.s_addr = htonl(host->toIPv4Address());
    char name[1025] = {};
    const int status = ::getnameinfo(reinterpret_cast<const sockaddr *>(&endpoint), sizeof endpoint, name,
                                     sizeof name, nullptr, 0, NI_NAMEREQD);
    if (status != 0)
        return {};
    return QString::fromUtf8(name, qsizetype(::strnlen(name, sizeof name)));
}

// Why a panel finds no place though its host holds fewer than it may: the places are taken, some
// of them perhaps kept for panels that lost their connection, for them to come back to.
QString everyPlaceTaken(int kept)
{
    const int connected = VideohubPanelProxy::maxPanels - kept;
    if (kept == 0)
        return QString::number(connected) +
            QStringLiteral(" panels are already connected through this computer");
    const QString within = QStringLiteral(" kept for up to ") +
        QString::number(VideohubPanelProxy::placeKeptForReturnMs / 1000) + QStringLiteral(" seconds for ");
    return QString::number(connected) +
        (connected == 1 ? QStringLiteral(" panel is connected") : QStringLiteral(" panels are connected")) +
        QStringLiteral(" through this computer, and ") +
        (kept == 1 ? QString(QStringLiteral("the last place is") + within +
                             QStringLiteral("a panel that lost its connection"))
                   : QString(QString::number(kept) + QStringLiteral(" places are") + within +
                             QStringLiteral("panels that lost their connections")));
}

quint16 routerPort(int port)
{
    return port >= 1 && port <= 65535 ? quint16(port) : quint16(VideohubPanelProxy::defaultRouterPort);
}

void release(QTcpSocket *socket, QObject *handlers, bool abort)
{
    if (!socket)
        return;
    socket->disconnect(handlers);
    if (abort) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // What one side sent last still reaches the other before the connection ends.
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

} // namespace

PanelProxyWorker::PanelProxyWorker(const VideohubPanelProxy::Endpoints &endpoints,
                                   std::shared_ptr<PanelClaimLedger> ledger)
    : endpoints_(endpoints)
    , ledger_(std::move(ledger))
{ }

PanelProxyWorker::~PanelProxyWorker()
{
    for (auto &[id, session] : sessions_) {
        release(session->panel, this, true);
        release(session->upstream, this, true);
    }
}

void PanelProxyWorker::setCallbacks(const VideohubPanelProxy::Callbacks &callbacks)
{
    callbacks_ = callbacks;
}

void PanelProxyWorker::start()
{
    if (listener_)
        return;
    if (endpoints_.listenPort <= 0) {
        phase(VideohubPanelProxy::Failed{QString::number(endpoints_.listenPort) +
                                         QStringLiteral(" is not a port number.")});
        return;
    }
    // Only a specific address of this computer is listened on, never every address at once.
    const std::optional<QHostAddress> address = ipv4Literal(endpoints_.listenHost);
    if (!address || *address == QHostAddress(QHostAddress::AnyIPv4)) {
        phase(VideohubPanelProxy::Failed{listenFailure(QAbstractSocket::SocketAddressNotAvailableError, {})});
        return;
    }
    const quint16 port = quint16(std::min(endpoints_.listenPort, 65535));
    // A panel waiting to be taken reads no more than a session's relay does once it is.
    auto listener = std::make_unique<BoundedListener>(chunkLimit);
    phase(VideohubPanelProxy::Starting{});
    if (!listener->listen(*address, port)) {
        phase(VideohubPanelProxy::Failed{listenFailure(listener->serverError(), listener->errorString())});
        return;
    }
    TurnReader::connections(*listener, QStringLiteral("panel proxy"), connectionsPerTurn,
                            [this](QTcpSocket *panel) { accept(panel); });
    connect(listener.get(), &BoundedListener::acceptError, this, [this](QAbstractSocket::SocketError error) {
        failListener(listenFailure(error, listener_ ? listener_->errorString() : QString()));
    });
    listener_ = std::move(listener);
    phase(VideohubPanelProxy::Listening{});
}

void PanelProxyWorker::failListener(const QString &text)
{
    phase(VideohubPanelProxy::Failed{text});
    if (!listener_)
        return;
    // The listener may be in the middle of reporting; it goes once that is over.
    BoundedListener *listener = listener_.release();
    listener->disconnect(this);
    listener->close();
    listener->deleteLater();
}

QString PanelProxyWorker::listenFailure(QAbstractSocket::SocketError error, const QString &description) const
{
    const QString host = endpoints_.listenHost;
    const QString port = QString::number(endpoints_.listenPort);
    switch (error) {
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("This computer would not let Vantrel use port ") + port + QLatin1Char('.');
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("This computer has no address ") + host +
            QStringLiteral(". Add it to the network interface first, or use an address it already has.");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("Something on this computer is already using ") + host + QLatin1Char(':') +
            port +
            QStringLiteral(". Blackmagic's own Videohub software holds port 9990 when it is installed.");
    default:
        return QStringLiteral("Could not listen on ") + host + QLatin1Char(':') + port +
            QStringLiteral(": ") + description;
    }
}

void PanelProxyWorker::accept(QTcpSocket *panel)
{
    // The session owns the connection from here on, whatever becomes of the listener.
    panel->setParent(this);
    const std::optional<QString> address = hostAddressText(panel->peerAddress());
    if (!address || (endpoints_.loopbackOnly && *address != u"127.0.0.1")) {
        release(panel, this, true);
        return;
    }
    const quint64 place = nextPlace_++;
    const auto admitted = places_.admit(place, FairPlaces::hostOf(panel->peerAddress()).value_or(*address),
                                        Clock::monotonicMs());
    if (!admitted) {
        refuse(panel, *address,
               admitted.error() == FairPlaces::Refusal::hostFull
                   ? QString(QStringLiteral("it already has ") +
                             QString::number(VideohubPanelProxy::maxPanelsPerHost) +
                             QStringLiteral(" panel connections through this computer"))
                   : everyPlaceTaken(places_.kept()));
        return;
    }
    if (admitted->evicted)
        giveUpPlace(*admitted->evicted, *address, admitted->waited);
    auto owned = std::make_unique<Session>();
    Session &session = *owned;
    session.id = QUuid::createUuid();
    session.panel = panel;
    session.identity.address = *address;
    if (const auto label = names_.constFind(*address); label != names_.cend()) {
        session.identity.name = *label;
        session.identity.nameSource = PanelIdentity::NameSource::operatorLabel;
    }
    session.since = Clock::now();
    session.place = place;
    const QUuid id = session.id;
    sessions_.emplace(id, std::move(owned));

    tune(*panel);
    boundUnacknowledged(*panel);
    // The panel's bytes wait in the system, not here, until its router session is ready.
    session.fromPanel = relayReader(*panel, id, Direction::fromPanel);
    connect(panel, &QIODevice::bytesWritten, this, [this, id] { pump(id, Direction::fromRouter); });
    connect(panel, &QAbstractSocket::errorOccurred, this, [this, id] { panelError(id); });
    connect(panel, &QIODevice::readChannelFinished, this, [this, id] {
        if (Session *s = find(id)) {
            s->panelEnded = true;
            pump(id, Direction::fromPanel);
        }
    });

    session.answerCheck = new ClockTimer(answerTimeoutMs, ClockTimer::Kind::singleShot, this);
    connect(session.answerCheck, &ClockTimer::timeout, this, [this, id] { answerCheck(id); });
    session.answerCheck->start();

    note(QStringLiteral("Panel proxy: ") + session.identity.prose() +
         QStringLiteral(" connected; opening its session to ") + endpoints_.upstreamHost + QLatin1Char(':') +
         QString::number(endpoints_.upstreamPort) + QLatin1Char('.'));
    const bool named = session.identity.name.has_value();
    openUpstream(session);
    if (Session *s = find(id); s && !named)
        lookUpName(*s);
    report();
}

void PanelProxyWorker::openUpstream(Session &session)
{
    const QUuid id = session.id;
    auto *upstream = new QTcpSocket(this);
    session.upstream = upstream;
    session.fromRouter = relayReader(*upstream, id, Direction::fromRouter);
    connect(upstream, &QAbstractSocket::connected, this, [this, id] { upstreamReady(id); });
    connect(upstream, &QIODevice::bytesWritten, this, [this, id] { pump(id, Direction::fromPanel); });
    connect(upstream, &QAbstractSocket::errorOccurred, this, [this, id] { upstreamError(id); });
    connect(upstream, &QIODevice::readChannelFinished, this, [this, id] {
        if (Session *s = find(id)) {
            s->upstreamEnded = true;
            pump(id, Direction::fromRouter);
        }
    });
    // The router sees the session come from the address the panels are pointed at.
    const std::optional<QHostAddress> local = ipv4Literal(endpoints_.listenHost);
    if (!local || !upstream->bind(*local, 0)) {
        close(id, QStringLiteral("the router session failed: ") + upstream->errorString());
        return;
    }
    upstream->connectToHost(endpoints_.upstreamHost, routerPort(endpoints_.upstreamPort),
                            QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void PanelProxyWorker::upstreamReady(const QUuid &id)
{
    Session *session = find(id);
    if (!session)
        return;
    session->upstreamReady = true;
    session->answerCheck->stop();
    tune(*session->upstream);
    report();
    if (session->pumping)
        return;
    session->pumping = true;
    pump(id, Direction::fromPanel);
    pump(id, Direction::fromRouter);
}

void PanelProxyWorker::upstreamError(const QUuid &id)
{
    Session *session = find(id);
    if (!session)
        return;
    if (session->upstream->error() == QAbstractSocket::RemoteHostClosedError) {
        session->upstreamEnded = true;
        pump(id, Direction::fromRouter);
        return;
    }
    const NetworkError error = NetworkError::ofSocket(*session->upstream);
    if (session->upstreamReady) {
        close(id, QStringLiteral("the router session failed: ") + errorText(error));
        return;
    }
    // Qt has closed the attempt's descriptor by now, so an unreachable host or network is known
    // only by its kind. Any other failure (a name that can't be looked up, say) is no answer
    // from the router: the answer check ends the session once its time is up.
    if (ConnectionFailure::isAnswer(error) || session->upstream->error() == QAbstractSocket::NetworkError)
        close(id, QStringLiteral("the router refused its session: ") + errorText(error));
}

void PanelProxyWorker::panelError(const QUuid &id)
{
    Session *session = find(id);
    if (!session)
        return;
    if (session->panel->error() == QAbstractSocket::RemoteHostClosedError) {
        session->panelEnded = true;
        pump(id, Direction::fromPanel);
        return;
    }
    // Before relaying starts nothing reads the panel, so its failure is not worth a note.
    if (!session->pumping) {
        close(id, std::nullopt);
        return;
    }
    close(id,
          QStringLiteral("the panel's connection failed: ") +
              errorText(NetworkError::ofSocket(*session->panel)));
}

void PanelProxyWorker::answerCheck(const QUuid &id)
{
    const Session *session = find(id);
    if (session && !session->upstreamReady) {
        close(id,
              QStringLiteral("the router did not answer within ") + QString::number(answerTimeoutMs / 1000) +
                  QStringLiteral(" seconds"));
    }
}

void PanelProxyWorker::giveUpPlace(quint64 place, const QString &newcomer, bool waited)
{
    const auto holder =
        std::ranges::find_if(sessions_, [&](const auto &entry) { return entry.second->place == place; });
    if (holder == sessions_.end())
        return;
    const QUuid id = holder->first; // the map's own key goes with the session
    if (waited) {
        close(id,
              QStringLiteral("its place was the last given out, and went to a panel at ") + newcomer +
                  QStringLiteral(" that had kept trying for a minute"),
              true);
        return;
    }
    const auto heldBy = [this](const QString &address) {
        return std::ranges::count_if(
            sessions_, [&](const auto &entry) { return entry.second->identity.address == address; });
    };
    const qsizetype newcomerHeld = heldBy(newcomer);
    close(id,
          QStringLiteral("its host held ") + QString::number(heldBy(holder->second->identity.address)) +
              QStringLiteral(" of the ") + QString::number(VideohubPanelProxy::maxPanels) +
              QStringLiteral(" places, and the one quiet longest went to a panel at ") + newcomer +
              QStringLiteral(", whose host held ") +
              (newcomerHeld == 0 ? QStringLiteral("none") : QString::number(newcomerHeld)),
          true);
}

void PanelProxyWorker::refuse(QTcpSocket *panel, const QString &address, const QString &reason)
{
    release(panel, this, true);
    if (const auto known = refusals_.find(address); known != refusals_.end()) {
        ++known->second.more;
        known->second.reason = reason;
        return;
    }
    if (refusals_.size() >= refusalHostsNoted) {
        ++othersRefused_;
        if (!othersWindow_) {
            othersWindow_ = new ClockTimer(refusalWindowMs, ClockTimer::Kind::repeating, this);
            connect(othersWindow_, &ClockTimer::timeout, this, &PanelProxyWorker::othersWindowEnded);
            othersWindow_->start();
        }
        return;
    }
    note(QStringLiteral("Panel proxy: refused ") + address + QStringLiteral(" — ") + reason +
         QLatin1Char('.'));
    auto *window = new ClockTimer(refusalWindowMs, ClockTimer::Kind::repeating, this);
    connect(window, &ClockTimer::timeout, this, [this, address] { refusalWindowEnded(address); });
    window->start();
    refusals_.emplace(address, Refusals{window, 0, reason});
}

void PanelProxyWorker::refusalWindowEnded(const QString &address)
{
    const auto known = refusals_.find(address);
    if (known == refusals_.end())
        return;
    Refusals &refusals = known->second;
    if (refusals.more == 0) {
        refusals.window->stop();
        refusals.window->deleteLater();
        refusals_.erase(known);
        return;
    }
    note(QStringLiteral("Panel proxy: refused ") + address + QLatin1Char(' ') +
         QString::number(refusals.more) +
         (refusals.more == 1 ? QStringLiteral(" more time") : QStringLiteral(" more times")) +
         QStringLiteral(" in the last minute — ") + refusals.reason + QLatin1Char('.'));
    refusals.more = 0;
}

void PanelProxyWorker::othersWindowEnded()
{
    if (othersRefused_ == 0) {
        othersWindow_->stop();
        othersWindow_->deleteLater();
        othersWindow_ = nullptr;
        return;
    }
    note(QStringLiteral("Panel proxy: refused ") + QString::number(othersRefused_) +
         (othersRefused_ == 1 ? QStringLiteral(" connection") : QStringLiteral(" connections")) +
         QStringLiteral(" in the last minute from hosts past the ") + QString::number(refusalHostsNoted) +
         QStringLiteral(" noted one by one."));
    othersRefused_ = 0;
}

// A chunk is read only once the previous one has been handed to the system, so a slow receiver
// slows its sender instead of filling memory here.
TurnReader *PanelProxyWorker::relayReader(QTcpSocket &from, const QUuid &id, Direction direction)
{
    TurnReader *reader = TurnReader::bytes(
        from, chunkLimit, [this, id, direction](const QByteArray &chunk) { relay(id, direction, chunk); });
    reader->holdWhile([this, id, direction] {
        const Session *session = find(id);
        const QTcpSocket *to = !session         ? nullptr
            : direction == Direction::fromPanel ? session->upstream.data()
                                                : session->panel.data();
        return !session || !session->pumping || !to || to->bytesToWrite() > 0;
    });
    return reader;
}

void PanelProxyWorker::pump(const QUuid &id, Direction direction)
{
    Session *session = find(id);
    if (!session || !session->pumping)
        return;
    if (TurnReader *reader = direction == Direction::fromPanel ? session->fromPanel : session->fromRouter)
        reader->resume();
    endIfDrained(id, direction);
}

void PanelProxyWorker::relay(const QUuid &id, Direction direction, const QByteArray &chunk)
{
    Session *session = find(id);
    if (!session)
        return;
    const bool fromPanel = direction == Direction::fromPanel;
    QTcpSocket *to = fromPanel ? session->upstream : session->panel;
    if (fromPanel)
        scan(*session, chunk);
    if (to->write(chunk) != chunk.size()) {
        const QString error = errorText(NetworkError::ofSocket(*to));
        close(id,
              (fromPanel ? QStringLiteral("could not pass a command on: ")
                         : QStringLiteral("could not reach the panel: ")) +
                  error);
        return;
    }
    endIfDrained(id, direction);
}

void PanelProxyWorker::endIfDrained(const QUuid &id, Direction direction)
{
    const Session *session = find(id);
    if (!session)
        return;
    const bool fromPanel = direction == Direction::fromPanel;
    const TurnReader *reader = fromPanel ? session->fromPanel : session->fromRouter;
    const bool ended = fromPanel ? session->panelEnded : session->upstreamEnded;
    if (ended && !(reader && reader->hasMore())) {
        close(id,
              fromPanel ? QStringLiteral("the panel closed its connection")
                        : QStringLiteral("the router closed the panel's session"));
    }
}

void PanelProxyWorker::scan(Session &session, const QByteArray &chunk)
{
    const bool wasOverflowed = session.scanner.overflowed();
    const QList<VideohubCommandScanner::Block> blocks = session.scanner.ingest(chunk);
    if (session.scanner.overflowed() && !wasOverflowed) {
        note(
            QStringLiteral("Panel proxy: ") + session.identity.prose() +
            QStringLiteral(" sent more than a megabyte with no end of block. Its traffic is still passed on, "
                           "but no longer read, so its routes will not be named."));
    }
    // Every claim is in the ledger before the router can act on the command.
    const QDateTime now = Clock::now();
    bool claimed = false;
    for (const VideohubCommandScanner::Block &block : blocks) {
        const QString header = block.header.left(headerNoteLength);
        if (!session.headersSeen.contains(header) && session.headersSeen.size() < headersNoted) {
            session.headersSeen.insert(header);
            note(QStringLiteral("Panel proxy: ") + session.identity.prose() + QStringLiteral(" sent ") +
                 header);
        }
        for (const VideohubCommandScanner::Request &request : VideohubCommandScanner::claims(block)) {
            ledger_->append(PanelClaim{request.destination, request.kind, session.identity, now});
            claimed = true;
        }
    }
    if (!blocks.isEmpty()) {
        // Only orders a host's own places: of a host giving one up, the one quiet longest goes.
        places_.heard(session.place, Clock::monotonicMs());
    }
    if (claimed) {
        session.lastCommandAt = now;
        report();
    }
}

void PanelProxyWorker::close(const QUuid &id, const std::optional<QString> &reason, bool abort)
{
    const auto it = sessions_.find(id);
    if (it == sessions_.end())
        return;
    const std::unique_ptr<Session> session = std::move(it->second);
    sessions_.erase(it);
    places_.release(session->place, Clock::monotonicMs());
    release(session->panel, this, abort);
    release(session->upstream, this, abort);
    session->answerCheck->stop();
    session->answerCheck->deleteLater();
    if (reason) {
        note(QStringLiteral("Panel proxy: ") + session->identity.prose() + QStringLiteral(" dropped — ") +
             *reason + QLatin1Char('.'));
    }
    report();
}

void PanelProxyWorker::report()
{
    if (!callbacks_.onSessions)
        return;
    QList<VideohubPanelProxy::SessionStatus> statuses;
    for (const auto &[id, session] : sessions_)
        statuses.append(
            {id, session->identity, session->since, session->upstreamReady, session->lastCommandAt});
    std::stable_sort(statuses.begin(), statuses.end(),
                     [](const auto &a, const auto &b) { return a.since < b.since; });
    callbacks_.onSessions(statuses);
}

void PanelProxyWorker::lookUpName(Session &session)
{
    session.nameWanted = true;
    startLookups();
}

// One lookup per address at a time, and only for sessions still open when their turn comes, so
// that panels which connect and leave over and over queue nothing up.
void PanelProxyWorker::startLookups()
{
    for (auto &[id, session] : sessions_) {
        if (lookingUp_.size() >= lookupsAtOnce)
            return;
        const QString address = session->identity.address;
        if (!session->nameWanted || lookingUp_.contains(address))
            continue;
        session->nameWanted = false;
        lookingUp_.insert(address);
        // The result comes through the worker's child: a lookup that ends after the worker is
        // gone finds no one to tell.
        runThenApply(
            namePool(), this, [address] { return reverseName(address); },
            [this, address](const QString &name) { nameFound(address, name); });
    }
}

void PanelProxyWorker::nameFound(const QString &address, const QString &name)
{
    lookingUp_.remove(address);
    for (auto &[id, session] : sessions_) {
        if (session->identity.address == address) {
            session->nameWanted = false;
            applyNetworkName(*session, name);
        }
    }
    startLookups();
}

void PanelProxyWorker::applyNetworkName(Session &session, const QString &name)
{
    if (session.identity.name)
        return;
    const QString clean = PanelIdentity::sanitized(name);
    if (clean.isEmpty() || clean == session.identity.address)
        return;
    session.identity.name = clean;
    session.identity.nameSource = PanelIdentity::NameSource::network;
    report();
}

void PanelProxyWorker::setNames(const QHash<QString, QString> &names)
{
    names_ = names;
    for (auto &[id, session] : sessions_) {
        PanelIdentity &identity = session->identity;
        if (const auto label = names_.constFind(identity.address); label != names_.cend()) {
            identity.name = *label;
            identity.nameSource = PanelIdentity::NameSource::operatorLabel;
        } else if (identity.nameSource == PanelIdentity::NameSource::operatorLabel) {
            identity.name.reset();
            identity.nameSource.reset();
            lookUpName(*session);
        }
    }
    report();
}

void PanelProxyWorker::stop()
{
    if (listener_) {
        BoundedListener *listener = listener_.release();
        listener->disconnect(this);
        listener->close();
        listener->deleteLater();
    }
    while (!sessions_.empty())
        close(sessions_.begin()->first, std::nullopt, true);
    for (auto &[address, refusals] : refusals_)
        refusals.window->deleteLater();
    refusals_.clear();
    if (othersWindow_)
        othersWindow_->deleteLater();
    othersWindow_ = nullptr;
    othersRefused_ = 0;
    places_.clear();
    ledger_->clear();
    if (callbacks_.onSessions)
        callbacks_.onSessions({});
    phase(VideohubPanelProxy::Stopped{});
}

void PanelProxyWorker::note(const QString &text)
{
    if (callbacks_.onNote)
        callbacks_.onNote(text);
}

void PanelProxyWorker::phase(const VideohubPanelProxy::Phase &phase)
{
    if (callbacks_.onPhase)
        callbacks_.onPhase(phase);
}

PanelProxyWorker::Session *PanelProxyWorker::find(const QUuid &id)
{
    const auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : it->second.get();
}

#include "moc_PanelProxyWorker.cpp"
