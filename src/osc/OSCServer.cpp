/*
 * Binds the UDP sockets, decides which senders are heard, decodes their packets, and runs the
 * messages at once or holds them until their time tag. A datagram goes from receive() through
 * peerFor() and handle() to run(), and the replies leave through sendToPeer() on the socket that
 * heard the sender. Senders are passed along as a "host:port" key and looked up again in peers_ at
 * each stage, because a held group can outlast its sender's entry. An empty listeners_ means
 * nothing is being listened on, and stop() drops the sockets along with the state gathered while
 * they were open.
 */
#include "osc/OSCServer.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/HostAddressText.h"
#include "core/Preferences.h"
#include "core/TextRules.h"
#include "core/TurnReader.h"
#include "osc/OSCCodec.h"
#include "osc/OSCOut.h"
#include "osc/OSCServerPeer.h"
#include "registry/ConnectionStore.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QSettings>
#include <QUdpSocket>

#include <cmath>
#include <map>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

// Seconds from 1900 (NTP) to 1970 (Unix).
constexpr double ntpToUnixSeconds = 2208988800.0;

// The seconds from now to the tag's moment.
double secondsAhead(OSCTimeTag tag)
{
    // The high 32 bits are whole seconds and the low 32 bits a fraction of 2^32. A high word of
    // 2208988801 with a low word of 0x80000000 gives 1 + 0.5 = 1.5 Unix seconds.
    const double unix =
        (double(tag.raw >> 32) - ntpToUnixSeconds) + double(tag.raw & 0xffffffffu) / 4294967296.0;
    // Negative once the moment has passed, which handle() takes as "run now".
    return unix - double(Clock::now().toMSecsSinceEpoch()) / 1000.0;
}

// Reads a number only from a value stored as an integer. A string or a double gives nothing, so
// each caller falls back to its own default.
std::optional<qint64> integerSetting(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// On means a stored true or the integer 1. Anything else, such as 2, a string or a missing value,
// leaves the option off.
bool flagSetting(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const auto number = integerSetting(value);
    return number && *number == 1;
}

QStringList listSetting(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        return value.toStringList();
    // Commas and white space in any mix separate the entries, and empty ones are skipped: "a, b
    // c" gives a, b and c. A value already stored as a list is not split further.
    if (value.typeId() == QMetaType::QString)
        return value.toString().split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    return {};
}

// The listening socket's room in the system is shared out so that no sender can take what another
// is owed. The notifications owed to subscribers, which leave from the same socket, have half of
// it; replies fill at most the other half, and replies to senders off this computer at most half
// of that, so that however many of those wait there (for an address to be found, say) this
// computer's senders are still answered. A socket that cannot tell is given the room.
bool roomForReplies(const QUdpSocket &socket, bool toThisComputer)
{
    // SIOCOUTQ gives the bytes still waiting to leave the socket, and SO_SNDBUF the size of the
    // buffer they wait in.
    const int descriptor = int(socket.socketDescriptor());
    int waiting = 0;
    int room = 0;
    socklen_t size = sizeof room;
    if (::ioctl(descriptor, SIOCOUTQ, &waiting) != 0 ||
        ::getsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &room, &size) != 0)
        return true;
    // With a room of 200,000, replies to this computer stop once 100,000 are waiting and replies
    // to others once 50,000 are. The test comes before the write, so the last datagram let in may
    // carry the queue past the mark.
    return waiting < (toThisComputer ? room / 2 : room / 4);
}

} // namespace

OSCServer::OSCServer(QObject *parent)
    : QObject(parent)
{ }

OSCServer::~OSCServer()
{
    // Only the instance that is installed clears the registry's pointer, so destroying another
    // server leaves the shared one in place.
    if (RegistryServices::shared().osc == this)
        RegistryServices::shared().osc = nullptr;
    // The sockets are made without a parent, so this list is what owns them.
    qDeleteAll(listeners_);
    qDeleteAll(held_);
}

OSCServer &OSCServer::shared()
{
    // Runs once, on first use. Nothing here deletes the object, so a reference handed out stays
    // good until the program ends.
    static OSCServer *server = [] {
        auto *made = new OSCServer();
        RegistryServices::shared().osc = made;
        return made;
    }();
    return *server;
}

void OSCServer::setStore(ConnectionStore *store)
{
    // Without this the former store would go on resetting the directory, and giving the same store
    // twice would connect it twice.
    if (store_)
        QObject::disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    directory_.reset();
    // The signal only drops the directory, which costs nothing to repeat when many changes arrive
    // together.
    if (store)
        QObject::connect(store, &ConnectionStore::connectionsChanged, this, [this] { directory_.reset(); });
}

void OSCServer::applyPreferences()
{
    const std::unique_ptr<QSettings> settings = Preferences::settings();
    if (!flagSetting(settings->value(QStringLiteral("oscEnabled")))) {
        stop();
        return;
    }
    // A missing or non-integer port becomes the default. An integer outside 1 to 65535 is passed
    // on, so that start() can show the operator why it failed.
    const int port = int(integerSetting(settings->value(QStringLiteral("oscPort"))).value_or(defaultPort));
    const QVariant hostValue = settings->value(QStringLiteral("oscFeedbackHost"));
    const QString host =
        hostValue.typeId() == QMetaType::QString ? trimBlanks(hostValue.toString()) : QString();
    const qint64 feedbackPort =
        integerSetting(settings->value(QStringLiteral("oscFeedbackPort"))).value_or(0);
    std::optional<Target> feedback;
    // A blank host or a port out of range means no fixed receiver, not an error: host "desk" with
    // port 0 gives none.
    if (!host.isEmpty() && feedbackPort >= 1 && feedbackPort <= 65535)
        feedback = Target{host, quint16(feedbackPort)};
    const bool network = flagSetting(settings->value(QStringLiteral("oscAcceptFromNetwork")));
    const auto allowed =
        OSCSenderRules::AllowList::parse(listSetting(settings->value(QStringLiteral("oscAllowedSenders"))));
    // With port and network choice unchanged, only the receiver and the allow list are swapped, so
    // subscribers, known senders and held groups survive. After a failed bind listeners_ is empty,
    // so applying the same settings again makes a fresh attempt.
    if (!listeners_.isEmpty() && listeningPort_ == port && requestedNetwork_ == network) {
        feedbackTarget_ = feedback;
        allowed_ = allowed;
        return;
    }
    start(port, network, feedback, allowed);
}

void OSCServer::start(int port, bool acceptFromNetwork, const std::optional<Target> &feedback,
                      const OSCSenderRules::AllowList &allowed)
{
    // Has to come first: it frees the old sockets, which may hold this very port, and it resets
    // listeningPort_ and feedbackTarget_, which are set below.
    stop();
    if (port < 1 || port > 65535) {
        setPhase({Phase::Kind::failed, 0, QStringLiteral("The port must be a number from 1 to 65535.")});
        return;
    }
    acceptFromNetwork_ = requestedNetwork_ = acceptFromNetwork;
    allowed_ = allowed;
    // Stays set when the bind fails, since retryListening() takes the port from here. A port
    // refused above leaves it empty, so nothing is retried.
    listeningPort_ = port;
    feedbackTarget_ = feedback;
    setPhase({Phase::Kind::starting, quint16(port), {}});
    listen(quint16(port), acceptFromNetwork);
}

bool OSCServer::listen(quint16 port, bool acceptFromNetwork)
{
    // The network case needs one socket for all addresses. The local case needs one for each
    // loopback address, and the second is not tried if the first fails.
    const bool bound = acceptFromNetwork
        ? bind(QHostAddress::Any, port)
        : bind(QHostAddress::LocalHost, port) && bind(QHostAddress::LocalHostIPv6, port);
    // bind() has already set the failed phase and, where it applies, started the retry timer.
    if (!bound)
        return false;
    AppLog::info(
        LogSubsystem::app,
        QStringLiteral("OSC: listening on UDP %1, %2")
            .arg(port)
            .arg(acceptFromNetwork ? QStringLiteral("any address") : QStringLiteral("this device only")));
    setPhase({Phase::Kind::listening, port, {}});
    return true;
}

// A port held at launch (a previous copy still quitting, another program's brief use) frees
// itself; the operator should not have to touch a setting for the listener to come up.
void OSCServer::retryListening()
{
    // An empty port means the server was stopped since the timer was started, and a listener in
    // the list means another start has succeeded.
    if (!listeningPort_ || !listeners_.isEmpty())
        return;
    // Goes straight to listen(), not start(), whose stop() would wipe the port, the receiver and
    // the counts of refusals.
    listen(quint16(*listeningPort_), requestedNetwork_);
}

// The port is never shared: another process could otherwise bind it too and take datagrams.
bool OSCServer::bind(const QHostAddress &address, quint16 port)
{
    auto socket = std::make_unique<QUdpSocket>();
    if (socket->bind(address, port, QAbstractSocket::DontShareAddress)) {
        // Until this point the unique_ptr deletes the socket on every way out; from here
        // listeners_ owns it.
        QUdpSocket *listening = socket.release();
        listeners_.append(listening);
        TurnReader::datagrams(*listening, QStringLiteral("OSC"), datagramsPerTurn, -1,
                              [this, listening](const QNetworkDatagram &datagram) {
                                  receive(listening, datagram.data(), datagram.senderAddress(),
                                          quint16(datagram.senderPort()));
                              });
        return true;
    }
    // A computer without IPv6 still listens on IPv4 loopback.
    if (address == QHostAddress::LocalHostIPv6 &&
        socket->error() == QAbstractSocket::SocketAddressNotAvailableError && !listeners_.isEmpty())
        return true;
    const Phase failed{Phase::Kind::failed, 0, describe(socket->error(), socket->errorString(), port)};
    // A retry that fails the same way is not news.
    if (phase_ != failed)
        AppLog::warning(LogSubsystem::app, QStringLiteral("OSC: listener failed: ") + socket->errorString());
    // If the second loopback bind fails, the first socket is closed too. A half-open listener
    // would make listeners_ look like a working one to applyPreferences() and retryListening().
    qDeleteAll(listeners_);
    listeners_.clear();
    setPhase(failed);
    // Only a port in use is tried again by itself. Other errors wait for the next
    // applyPreferences() or start().
    if (socket->error() == QAbstractSocket::AddressInUseError) {
        // Made once and used again. It fires a single time, so each retry that fails in this way
        // starts it again here.
        if (!listenRetry_) {
            listenRetry_ = new ClockTimer(listenRetryMs, ClockTimer::Kind::singleShot, this);
            connect(listenRetry_, &ClockTimer::timeout, this, &OSCServer::retryListening);
        }
        listenRetry_->start();
    }
    return false;
}

QString OSCServer::describe(int socketError, const QString &errorText, int port)
{
    switch (QAbstractSocket::SocketError(socketError)) {
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("This device would not let Vantrel use port %1.").arg(port);
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("Port %1 is already in use by another app. Choose another port.").arg(port);
    default:
        return QStringLiteral("Could not listen on port %1: %2").arg(port).arg(errorText);
    }
}

// Also the first step of start(), so it must do no harm when the server is already off: the
// signals and the log line depend on there being something to end.
void OSCServer::stop()
{
    qDeleteAll(listeners_);
    listeners_.clear();
    peers_.clear();
    outbound_.clear();
    // Deleting a timer drops the group it holds, so messages still waiting for their time never
    // run after a stop.
    qDeleteAll(held_);
    held_.clear();
    stateRequests_.clear();
    routes_.clear();
    // Must run before refusals_ is cleared, or the refusals counted but not yet logged would be
    // lost.
    logCountedRefusals();
    refusals_.clear();
    answers_.clear();
    if (refusalLog_)
        refusalLog_->stop();
    if (listenRetry_)
        listenRetry_->stop();
    if (!subscribers_.isEmpty()) {
        subscribers_.clear();
        Q_EMIT changed();
    }
    feedbackTarget_.reset();
    listeningPort_.reset();
    if (phase_.kind != Phase::Kind::off)
        AppLog::info(LogSubsystem::app, QStringLiteral("OSC: stopped"));
    setPhase(Phase::off());
}

void OSCServer::setPhase(const Phase &phase)
{
    // Setting an equal phase is silent, so a retry that fails the same way every few seconds does
    // not wake the listeners of changed().
    if (phase_ == phase)
        return;
    phase_ = phase;
    Q_EMIT changed();
}

void OSCServer::receive(QUdpSocket *socket, const QByteArray &bytes, const QHostAddress &from, quint16 port)
{
    // The pointer is only compared, not followed, so a call naming a socket that stop() has
    // already deleted ends here.
    if (!listeners_.contains(socket) || from.isNull())
        return;
    // Loopback senders pass whatever the settings. Others need both the network option and a match
    // in the allow list.
    const bool local = OSCSenderRules::isLoopback(from);
    // Refused senders are dropped unseen: nothing is counted, noted or logged for them.
    if (!local && (!acceptFromNetwork_ || !allowed_.allows(from)))
        return;
    // Dropped before peerFor(), so an empty datagram neither takes a place among the peers nor
    // refreshes one.
    if (bytes.isEmpty())
        return;
    Peer &peer = peerFor(socket, from, port);
    // peerFor() uses this time to choose whom to forget when there are too many senders.
    peer.lastHeardMs = Clock::monotonicMs();
    handle(bytes, peer.key());
}

OSCServer::Peer &OSCServer::peerFor(QUdpSocket *socket, const QHostAddress &address, quint16 port)
{
    const QString host = hostAddressText(address).value_or(QString());
    // The port is part of the key, so two programs on one host are two peers, each answered at its
    // own port.
    const QString key = host + u':' + QString::number(port);
    // An entry tied to a different socket is not reused: the insert below replaces it, so replies
    // leave from the socket that heard the sender last.
    if (const auto found = peers_.constFind(key); found != peers_.constEnd() && (*found)->socket == socket)
        return **found;
    auto peer = std::make_shared<Peer>(Peer{socket, address, host, port, Clock::monotonicMs()});
    peers_.insert(key, peer);
    // The table may reach 33 for a moment, and then the peer silent the longest goes. The new key
    // is passed over in the search, since the caller is about to use the reference returned, and
    // with more than 32 entries there is always another one to remove.
    if (peers_.size() > maxPeers) {
        auto oldest = peers_.end();
        for (auto it = peers_.begin(); it != peers_.end(); ++it) {
            if (it.key() != key && (oldest == peers_.end() || (*it)->lastHeardMs < (*oldest)->lastHeardMs))
                oldest = it;
        }
        peers_.erase(oldest);
    }
    return *peer;
}

void OSCServer::handle(const QByteArray &bytes, const QString &key)
{
    QList<OSCCodec::Discarded> discarded;
    auto packet = OSCCodec::decode(bytes, &discarded);
    if (!packet) {
        note(key, QStringLiteral("(not OSC)"), packet.error().description(), true);
        return;
    }
    // Parts the decoder had to discard are noted as refused, while the rest of the packet goes on.
    for (const OSCCodec::Discarded &dropped : std::as_const(discarded))
        note(key, dropped.address, dropped.error.description(), true);
    const auto pairs = packet->flattened();
    // The packet is refused whole, not cut short: with 65 messages none of them runs.
    if (pairs.size() > size_t(maxMessagesPerPacket)) {
        note(key, QStringLiteral("(bundle)"),
             QStringLiteral("%1 messages in one packet; the limit is %2")
                 .arg(pairs.size())
                 .arg(maxMessagesPerPacket),
             true);
        if (mayAnswerRefusal(key))
            sendToPeer(
                {OSCOut::error(QString(), QStringLiteral("One packet may carry at most 64 messages."))}, key);
        return;
    }
    QList<OSCMessage> replies;
    QList<OSCMessage> now;
    // Held groups by their tag, in the order each tag first appears.
    std::vector<std::pair<quint64, QList<OSCMessage>>> held;
    std::vector<double> heldAhead;
    for (const auto &[message, tag] : pairs) {
        // A tag up to 60 s ahead is held, one further ahead is refused, and one now or in the past
        // runs at once. A tag 2 s old gives -2 and joins the immediate messages.
        const double ahead = tag.raw == OSCTimeTag::immediately ? 0 : secondsAhead(tag);
        if (ahead > double(maxHoldSeconds)) {
            note(key, message.address, QStringLiteral("time tag too far ahead"), true);
            if (mayAnswerRefusal(key))
                replies.append(OSCOut::error(
                    message.address,
                    QStringLiteral(
                        "The bundle's time tag is more than 60 s ahead of this device's clock, so it was not "
                        "held. Send it immediately or nearer its time.")));
        } else if (ahead > 0) {
            // Messages with an equal tag share one timer, so they run together and in the order
            // they had in the packet.
            auto group =
                std::find_if(held.begin(), held.end(), [&](const auto &g) { return g.first == tag.raw; });
            if (group == held.end()) {
                held.emplace_back(tag.raw, QList<OSCMessage>{message});
                // Kept in step with held: entry i here is the delay of group i there, taken from
                // the group's first message.
                heldAhead.push_back(ahead);
            } else {
                group->second.append(message);
            }
        } else {
            now.append(message);
        }
    }
    replies += run(now, key);
    // Refusals and results go out in one call, so the packet as a whole asks once for a share of
    // the answer budget.
    sendToPeer(replies, key);
    for (size_t i = 0; i < held.size(); ++i) {
        // The limit covers the groups of all senders together, and is tested on every pass because
        // hold() adds to held_.
        if (held_.size() < maxHeldGroups)
            hold(qint64(std::ceil(heldAhead[i] * 1000.0)), held[i].second, key);
    }
}

void OSCServer::hold(qint64 dueMs, QList<OSCMessage> messages, const QString &key)
{
    const QUuid id = QUuid::createUuid();
    auto *timer = new ClockTimer(dueMs, ClockTimer::Kind::singleShot, this);
    held_.insert(id, timer);
    // Keeps its own copies of the messages and the key, as the packet is long gone when the timer
    // fires.
    connect(timer, &ClockTimer::timeout, this, [this, id, timer, messages = std::move(messages), key] {
        // Taken out of held_ before anything runs, so a stop() set off by these messages cannot
        // delete the timer while it is still signalling. For the same reason it is deleted later,
        // not here.
        held_.remove(id);
        timer->deleteLater();
        // A group whose sender has been forgotten in the meantime is dropped unrun.
        if (listeners_.isEmpty() || !peers_.contains(key))
            return;
        sendToPeer(run(messages, key), key);
    });
    timer->start();
}

QList<OSCMessage> OSCServer::run(const QList<OSCMessage> &messages, const QString &key)
{
    QList<OSCMessage> replies;
    for (const OSCMessage &message : messages) {
        // A message may change the peers (not today), so the sender is looked up each time.
        const auto peer = peers_.value(key);
        // The rest of the list is dropped once the sender is gone. While it is there, the shared
        // pointer keeps it alive through execute() even if its entry is removed.
        if (!peer)
            break;
        replies += execute(message, *peer);
    }
    return replies;
}

// An answer past the sender's share, or one the socket has no room for, is dropped: nothing is
// queued for it here.
void OSCServer::sendToPeer(const QList<OSCMessage> &messages, const QString &key)
{
    const auto peer = peers_.value(key);
    if (!peer || !peer->socket || messages.isEmpty())
        return;
    const bool local = OSCSenderRules::isLoopback(peer->address);
    // Counted by host without the port, so opening more ports earns a sender no more answers.
    // Senders on this computer are not counted.
    if (!local && !answers_.admit(peer->host, Clock::monotonicMs()))
        return;
    for (const OSCMessage &message : messages) {
        // Tested before each datagram, so a long answer may go out in part: its first messages are
        // sent and the rest dropped.
        if (!roomForReplies(*peer->socket, local))
            return;
        peer->socket->writeDatagram(OSCCodec::encode(message), peer->address, peer->port);
    }
}

QList<OSCMessage> OSCServer::refusal(const QString &key, const QString &address, const QString &reason)
{
    note(key, address, reason, true);
    if (!mayAnswerRefusal(key))
        return {};
    return {OSCOut::error(address, reason)};
}

bool OSCServer::mayAnswerRefusal(const QString &key)
{
    const auto peer = peers_.value(key);
    // A sender no longer in peers_ gets no answer, as there is no address left to send it to.
    return peer && refusals_.admitReply(peer->host, Clock::monotonicMs());
}

// Runs when the log window ends and also from stop(), so a window cut short still reports its
// counts.
void OSCServer::logCountedRefusals()
{
    for (const auto &[host, count] : refusals_.takeCounted())
        AppLog::info(
            LogSubsystem::routing,
            QStringLiteral("OSC %1: %2 more refused message(s) not logged one by one").arg(host).arg(count));
}

void OSCServer::note(const QString &from, const QString &address, const QString &outcome, bool refused)
{
    (refused ? refusedCount_ : acceptedCount_) += 1;
    // The address and the outcome (which may quote it) come from the sender: they are kept as the
    // pane shows them, within a device's name and sentence bounds, not as long as a datagram.
    lastHeard_ =
        Heard{Clock::now(), from, cutDeviceText(address, deviceTextLimit), cutDeviceText(outcome), refused};
    Q_EMIT changed();
    // These frequent requests are only kept out of the log. They still count, show as the last
    // message heard and emit changed(), and a refused one is logged like any other refusal.
    const bool quiet = !refused &&
        (address == u"/vantrel/ping" || address == u"/vantrel/devices" ||
         (address == u"/vantrel/subscribe" && outcome.startsWith(u"already subscribed")));
    if (quiet)
        return;
    // A sender's refusals after its first are counted and logged together when the window ends.
    if (refused) {
        const auto peer = peers_.value(from);
        // Falls back to the whole key when the peer is gone, so the refusal is still limited under
        // some name.
        if (!refusals_.admitLog(peer ? peer->host : from)) {
            if (!refusalLog_) {
                refusalLog_ =
                    new ClockTimer(OSCRefusalLimit::logWindowMs, ClockTimer::Kind::singleShot, this);
                connect(refusalLog_, &ClockTimer::timeout, this, &OSCServer::logCountedRefusals);
            }
            // A running window is not restarted, or a steady stream of refusals would put off the
            // summary for ever.
            if (!refusalLog_->isActive())
                refusalLog_->start();
            return;
        }
    }
    AppLog::info(LogSubsystem::routing, [&]() -> QString {
        return QStringLiteral("OSC ") + from + u' ' + address + QStringLiteral(": ") +
            (refused ? QStringLiteral("refused — ") : QString()) + outcome;
    });
}

#include "moc_OSCServer.cpp"
