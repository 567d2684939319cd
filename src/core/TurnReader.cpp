#include "core/TurnReader.h"

#include "core/BoundedListener.h"
#include "core/Clock.h"

#include <QAbstractEventDispatcher>
#include <QHash>
#include <QMutex>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <utility>

namespace {

struct Registry {
    QMutex lock;
    QHash<const TurnReader *, TurnReader::Listener> listening;
};

// Never destroyed: a reader may go while the process ends, after other statics have.
Registry &registry()
{
    static Registry *const made = new Registry;
    return *made;
}

// The next datagram waiting on the descriptor, none when nothing waits; one from a sender that is
// no IPv4 address comes back without bytes or sender.
std::optional<TurnReader::RawDatagram> receiveRaw(int descriptor, QByteArray &buffer)
{
    alignas(cmsghdr) char control[128];
    sockaddr_in from{};
    iovec data{buffer.data(), size_t(buffer.size())};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(descriptor, &message, MSG_DONTWAIT);
    if (got < 0)
        return std::nullopt;
    TurnReader::RawDatagram datagram;
    if (from.sin_family != AF_INET)
        return datagram;
    datagram.bytes = QByteArray(buffer.constData(), std::min<qsizetype>(got, buffer.size()));
    datagram.from = ntohl(from.sin_addr.s_addr);
    datagram.fromPort = ntohs(from.sin_port);
    datagram.to = TurnReader::packetDestination(control, message.msg_controllen);
    return datagram;
}

// The address and port the descriptor is bound to, when it is a network socket connected to no one
// peer; none otherwise.
std::optional<QHostAddress> unconnectedAddress(int descriptor, quint16 &port)
{
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size) != 0 ||
        (local.ss_family != AF_INET && local.ss_family != AF_INET6))
        return std::nullopt;
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &peerSize) == 0)
        return std::nullopt;
    QHostAddress address(reinterpret_cast<const sockaddr *>(&local));
    port = local.ss_family == AF_INET ? ntohs(reinterpret_cast<const sockaddr_in &>(local).sin_port)
                                      : ntohs(reinterpret_cast<const sockaddr_in6 &>(local).sin6_port);
    return address;
}

// What the readers of one thread have spent on the event loop's current pass. Many readers may be
// ready on one pass (a connection each of many peers): their shares together take no more than a
// turn's time, and the rest wait for the next pass, after whatever else the loop has to do.
struct Pass {
    bool open = false;
    qint64 startedMs = 0;
};

thread_local Pass pass;

// When the current pass's reading began. A pass opens with its first share and ends when the loop
// comes to what was posted while it ran.
qint64 passStartedMs()
{
    if (!pass.open) {
        QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
        if (!loop)
            return Clock::workMs();
        pass = {true, Clock::workMs()};
        QMetaObject::invokeMethod(
            loop, [] { pass.open = false; }, Qt::QueuedConnection);
    }
    return pass.startedMs;
}

// The readers of one thread that wait for a pass with time left, in the order they came. Whatever
// woke a reader (its descriptor's notifier, a socket's announcement the loop delivers later, or
// what it left over), it waits here behind every reader that came before it, so that a reader
// woken first on every pass, and spending it, cannot keep the others waiting pass after pass.
struct Line {
    QList<QPointer<TurnReader>> waiting;
    bool served = false; // a turn of the line is posted
};

thread_local Line line;

// One turn's share: it goes on until its count is taken or, when timed, until the pass has spent
// its time on what its readers took (the work each take set off included), whichever comes first.
// A share that begins takes at least one item, so a reader moves however slow the machine.
class Share {
public:
    Share(qint64 count, bool timed)
        : count_(count)
        , left_(count)
        , timed_(timed)
        , startedMs_(timed ? passStartedMs() : 0)
    { }

    // A socket whose notice is taken without a read may not tell of what waits again.
    bool goesOn() const
    {
        return left_ > 0 &&
            (left_ == count_ || !timed_ || Clock::workMs() - startedMs_ < TurnReader::workPerTurnMs);
    }
    qint64 left() const { return left_; }
    void took(qint64 items) { left_ -= items; }

private:
    const qint64 count_;
    qint64 left_;
    const bool timed_;
    const qint64 startedMs_;
};

} // namespace

TurnReader::TurnReader(QObject *parent, Kind kind, const QString &name)
    : QObject(parent)
    , kind_(kind)
    , name_(name)
{ }

TurnReader::~TurnReader()
{
    forget();
}

TurnReader *TurnReader::datagrams(QUdpSocket &socket, const QString &name, int perTurn, qint64 maxSize,
                                  std::function<void(const QNetworkDatagram &)> take)
{
    auto *reader = new TurnReader(&socket, Kind::datagrams, name);
    QUdpSocket *source = &socket;
    reader->share_ = [reader, source, perTurn, maxSize, take = std::move(take)](bool timed) {
        if (!source->hasPendingDatagrams()) {
            source->readDatagram(nullptr, 0);
            return;
        }
        const QPointer<TurnReader> alive(reader);
        for (Share share(perTurn, timed); share.goesOn() && alive && source->hasPendingDatagrams();
             share.took(1))
            take(source->receiveDatagram(maxSize));
    };
    const auto place = [reader, source] {
        if (source->state() == QAbstractSocket::BoundState)
            reader->listen(source->localAddress(), source->localPort());
        else
            reader->forget();
    };
    place();
    connect(source, &QAbstractSocket::stateChanged, reader, place);
    // Taken after the socket's announcement has returned, so that a take may end the socket.
    connect(source, &QIODevice::readyRead, reader, &TurnReader::notice, Qt::QueuedConnection);
    return reader;
}

TurnReader *TurnReader::datagrams(int descriptor, QObject *parent, const QString &name, int perTurn,
                                  qsizetype maxSize, std::function<void(const RawDatagram &)> take)
{
    auto *reader = new TurnReader(parent, Kind::datagrams, name);
    reader->share_ = [reader, descriptor, perTurn, maxSize, take = std::move(take)](bool timed) {
        const QPointer<TurnReader> alive(reader);
        QByteArray buffer(maxSize, Qt::Uninitialized);
        for (Share share(perTurn, timed); share.goesOn() && alive; share.took(1)) {
            const std::optional<RawDatagram> datagram = receiveRaw(descriptor, buffer);
            if (!datagram)
                return;
            if (datagram->from != 0)
                take(*datagram);
        }
    };
    reader->watch(descriptor);
    reader->listenAt(descriptor);
    return reader;
}

TurnReader *TurnReader::bytes(QTcpSocket &socket, qint64 perTurn,
                              std::function<void(const QByteArray &)> take)
{
    auto *reader = new TurnReader(&socket, Kind::bytes, QString());
    QTcpSocket *source = &socket;
    source->setReadBufferSize(perTurn);
    // One piece a share: a receiver may wait on a signal it emits for each piece (a coroutine's
    // wake), and two of them before its waiter resumes would resume it twice. The piece's time
    // still counts against the pass, so the readers after it wait for the next one.
    reader->share_ = [source, perTurn, take = std::move(take)](bool timed) {
        if (timed)
            passStartedMs();
        const QByteArray bytes = source->read(perTurn);
        if (!bytes.isEmpty())
            take(bytes);
    };
    reader->leftOver_ = [source] { return source->bytesAvailable() > 0; };
    connect(source, &QIODevice::readyRead, reader, &TurnReader::notice, Qt::QueuedConnection);
    // What came with the connection is waiting already; no notice will announce it.
    if (source->bytesAvailable() > 0)
        reader->takeNextTurn();
    return reader;
}

TurnReader *TurnReader::connections(BoundedListener &server, const QString &name, int perTurn,
                                    std::function<void(QTcpSocket *)> take)
{
    auto *reader = new TurnReader(&server, Kind::connections, name);
    BoundedListener *source = &server;
    // The server accepts no more than this before it is asked for them, and is asked a turn later:
    // taken as it announces each, it would go on accepting for as long as new ones came.
    source->setMaxPendingConnections(perTurn);
    reader->share_ = [reader, source, perTurn, take = std::move(take)](bool timed) {
        const QPointer<TurnReader> alive(reader);
        for (Share share(perTurn, timed); share.goesOn() && alive; share.took(1)) {
            QTcpSocket *connection = source->nextPendingConnection();
            if (!connection)
                return;
            take(connection);
        }
    };
    // Connections left when a turn's time ran out are announced by no one again.
    reader->leftOver_ = [source] { return source->hasPendingConnections(); };
    connect(source, &BoundedListener::newConnection, reader, &TurnReader::takeNextTurn);
    reader->listen(source->serverAddress(), source->serverPort());
    return reader;
}

TurnReader *TurnReader::notices(int descriptor, QObject *parent, const QString &name, int perTurn,
                                std::function<bool()> take)
{
    auto *reader = new TurnReader(parent, Kind::notices, name);
    reader->share_ = [reader, perTurn, take = std::move(take)](bool timed) {
        const QPointer<TurnReader> alive(reader);
        for (Share share(perTurn, timed); share.goesOn() && alive; share.took(1)) {
            if (!take())
                return;
        }
    };
    reader->watch(descriptor);
    reader->listenAt(descriptor);
    return reader;
}

std::optional<quint32> TurnReader::packetDestination(const void *control, size_t length)
{
    msghdr message{};
    message.msg_control = const_cast<void *>(control);
    message.msg_controllen = length;
    const auto *end = static_cast<const unsigned char *>(control) + length;
    for (cmsghdr *entry = CMSG_FIRSTHDR(&message); entry; entry = CMSG_NXTHDR(&message, entry)) {
        const auto *start = reinterpret_cast<const unsigned char *>(entry);
        if (entry->cmsg_len < sizeof(cmsghdr) || entry->cmsg_len > size_t(end - start))
            return std::nullopt;
        if (entry->cmsg_level == IPPROTO_IP && entry->cmsg_type == IP_PKTINFO &&
            entry->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo))) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(entry), sizeof info);
            return ntohl(info.ipi_addr.s_addr);
        }
    }
    return std::nullopt;
}

void TurnReader::holdWhile(std::function<bool()> full)
{
    held_ = std::move(full);
}

void TurnReader::resume()
{
    if (!waiting_)
        takeShare();
}

void TurnReader::takeNow()
{
    read(false);
}

void TurnReader::read(bool timed)
{
    const QPointer<TurnReader> self(this);
    const std::function<void(bool)> share = share_;
    share(timed);
    if (self && !waiting_ && leftOver_ && leftOver_())
        takeNextTurn();
}

bool TurnReader::hasMore() const
{
    return leftOver_ && leftOver_();
}

void TurnReader::setEnabled(bool enabled)
{
    if (notifier_)
        notifier_->setEnabled(enabled);
}

QList<TurnReader::Listener> TurnReader::listeners()
{
    Registry &known = registry();
    const QMutexLocker locker(&known.lock);
    return known.listening.values();
}

bool TurnReader::passSpent()
{
    return pass.open && Clock::workMs() - pass.startedMs >= workPerTurnMs;
}

void TurnReader::notice()
{
    if (!waiting_)
        takeShare();
}

void TurnReader::takeShare()
{
    if (held_ && held_())
        return;
    if (passSpent() || !line.waiting.isEmpty()) {
        takeNextTurn();
        return;
    }
    read(true);
}

void TurnReader::takeNextTurn()
{
    if (!waiting_) {
        waiting_ = true;
        line.waiting.append(this);
    }
    serveLineLater(this);
}

void TurnReader::serveLineLater(QObject *context)
{
    if (std::exchange(line.served, true))
        return;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    QMetaObject::invokeMethod(loop ? static_cast<QObject *>(loop) : context, &TurnReader::serveLine,
                              Qt::QueuedConnection);
}

// Runs once the pass that made readers wait has ended: the readers waiting then take their shares
// in the order they came, while the pass has time; the rest, and whoever came meanwhile, wait for
// the next pass.
void TurnReader::serveLine()
{
    line.served = false;
    for (qsizetype due = line.waiting.size(); due > 0 && !line.waiting.isEmpty() && !passSpent(); --due) {
        const QPointer<TurnReader> next = line.waiting.takeFirst();
        if (!next)
            continue;
        next->waiting_ = false;
        if (!(next->held_ && next->held_()))
            next->read(true);
    }
    if (!line.waiting.isEmpty())
        serveLineLater(nullptr);
}

void TurnReader::watch(int descriptor)
{
    notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TurnReader::notice);
}

void TurnReader::listen(const QHostAddress &address, quint16 port)
{
    Registry &known = registry();
    const QMutexLocker locker(&known.lock);
    known.listening.insert(this, Listener{name_, kind_, address, port});
}

void TurnReader::listenAt(int descriptor)
{
    quint16 port = 0;
    if (const std::optional<QHostAddress> address = unconnectedAddress(descriptor, port))
        listen(*address, port);
}

void TurnReader::forget()
{
    Registry &known = registry();
    const QMutexLocker locker(&known.lock);
    known.listening.remove(this);
}

#include "moc_TurnReader.cpp"
