#include "drivers/camera/panel/SonyControllerDiscovery.h"

#include "core/HostLookup.h"
#include "core/NetworkInterface.h"
#include "core/ProcessPool.h"
#include "core/TextRules.h"

#include <QCoro/QCoroFuture>
#include <QDeadlineTimer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace SonyControllerDiscovery {

namespace {

constexpr int drainWaitMs = 30;

QThreadPool &pool()
{
    static QThreadPool *const threads =
        makeProcessPool({.name = QStringLiteral("sony.discovery"), .maxThreads = 8});
    return *threads;
}

// One UDP socket, closed on every path.
class Socket {
public:
    Socket()
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    { }
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;

    int fd() const { return fd_; }
    // Broadcast allowed, bound to any address at `port` (0: any port). No address reuse: a port
    // another program holds stays its own. A fixed port is shared only with sockets that offer
    // it for sharing in the same way, such as the VISCA relay's discovery responder, which every
    // broadcast then reaches as well.
    bool bindAny(quint16 port)
    {
        if (fd_ < 0)
            return false;
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        if (port != 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        return ::bind(fd_, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
    }
    bool sendTo(quint32 address, quint16 port, const QByteArray &bytes) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        return ::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0,
                        reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0;
    }

private:
    int fd_;
};

struct Datagram {
    QByteArray bytes;
    quint32 from = 0;
};

// The identity in an answer. An enquiry reads as fields too, but is never an answer: listening
// on the discovery port hears every controller's enquiry, this program's own broadcast ones
// included.
std::optional<Identity> answerIn(const QByteArray &datagram)
{
    if (datagram == networkEnquiry())
        return std::nullopt;
    return parseIdentity(datagram);
}

// The next datagram on any of the sockets within `waitMs`; none on silence or failure.
std::optional<Datagram> receive(const std::vector<int> &sockets, int waitMs)
{
    std::vector<pollfd> polled;
    for (int fd : sockets)
        polled.push_back({fd, POLLIN, 0});
    if (::poll(polled.data(), nfds_t(polled.size()), std::max(waitMs, 0)) <= 0)
        return std::nullopt;
    for (const pollfd &entry : polled) {
        if (!(entry.revents & POLLIN))
            continue;
        char buffer[replyLimit];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(entry.fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got < 0 || from.sin_family != AF_INET)
            return std::nullopt;
        return Datagram{QByteArray(buffer, got), ntohl(from.sin_addr.s_addr)};
    }
    return std::nullopt;
}

std::vector<int> listening(const Socket &asking, Socket &answers, bool answersBound)
{
    std::vector<int> sockets{asking.fd()};
    if (answersBound)
        sockets.push_back(answers.fd());
    return sockets;
}

struct Subnet {
    quint32 own = 0;
    quint32 network = 0;
    quint32 broadcast = 0;
};

std::optional<Subnet> subnetOf(const NetworkInterface &on)
{
    const std::optional<quint32> address = NetworkInterface::ipv4(on.address);
    const std::optional<quint32> mask = NetworkInterface::ipv4(on.netmask);
    if (!address || !mask)
        return std::nullopt;
    const Subnet subnet{*address, *address & *mask, *address | ~*mask};
    if (quint64(subnet.network) + 1 >= subnet.broadcast)
        return std::nullopt;
    return subnet;
}

void sweep(const NetworkInterface &on, int limit, qint64 settleMs, const CancelToken &stop,
           const Progress &onProgress, const FoundCallback &onFound)
{
    if (!subnetOf(on))
        return;
    const QList<quint32> hosts = sweepOrder(on, limit);
    Socket asking;
    if (!asking.bindAny(0))
        return;
    // Devices that answer by broadcast to the discovery port are heard there too.
    Socket answers;
    const std::vector<int> sockets = listening(asking, answers, answers.bindAny(port));
    QSet<QString> seen;
    const auto drain = [&] {
        while (const std::optional<Datagram> datagram = receive(sockets, drainWaitMs)) {
            const std::optional<Identity> identity = answerIn(datagram->bytes);
            if (!identity)
                continue;
            const QString key = identity->address.value_or(NetworkInterface::dotted(datagram->from));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            if (onFound)
                onFound(Found{key, *identity});
        }
    };
    if (const std::optional<quint32> broadcast = NetworkInterface::ipv4(on.broadcast))
        asking.sendTo(*broadcast, port, networkEnquiry());
    drain();
    for (int i = 0; i < hosts.size(); ++i) {
        if (stop.isCancelled())
            return;
        asking.sendTo(hosts[i], port, networkEnquiry());
        if (onProgress)
            onProgress(i + 1, int(hosts.size()));
        drain();
    }
    const QDeadlineTimer settle(settleMs);
    while (!stop.isCancelled() && !settle.hasExpired())
        drain();
}

// The awaiting is kept apart from the work's set-up: this compiler destroys a coroutine's
// parameters twice when a lambda inside it copies them.
QCoro::Task<Identified> identified(QFuture<Identified> asking)
{
    if (!asking.isValid())
        co_return Identified();
    co_return co_await asking;
}

QCoro::Task<> finished(QFuture<void> sweeping)
{
    co_await sweeping;
}

} // namespace

QString Found::summary() const
{
    return identity.name.value_or(QStringLiteral("unnamed")) + QStringLiteral(" · ") +
        identity.model.value_or(QStringLiteral("unknown model")) + QStringLiteral(" · ") + address;
}

const QByteArray &networkEnquiry()
{
    static const QByteArray enquiry = QByteArray("\x02") + "ENQ:network" + QByteArray("\xFF\x03", 2);
    return enquiry;
}

std::optional<Identity> parseIdentity(const QByteArray &datagram)
{
    QByteArray body = datagram.left(replyLimit);
    if (body.startsWith('\x02'))
        body.remove(0, 1);
    if (body.endsWith('\x03'))
        body.chop(1);
    QHash<QString, QString> fields;
    for (const QByteArray &field : body.split('\xFF')) {
        if (field.isEmpty())
            continue;
        const QString text = QString::fromUtf8(field);
        const qsizetype colon = text.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = trimSpacesAndTabs(text.left(colon)).toUpper();
        if (!key.isEmpty())
            fields.insert(key, trimSpacesAndTabs(text.mid(colon + 1)));
    }
    if (fields.isEmpty())
        return std::nullopt;
    const auto field = [&](const QString &key) -> std::optional<QString> {
        const QString value = fields.value(key);
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    return Identity{field(QStringLiteral("MODEL")),  field(QStringLiteral("SOFTVERSION")),
                    field(QStringLiteral("NAME")),   field(QStringLiteral("MAC")),
                    field(QStringLiteral("IPADR")),  field(QStringLiteral("MASK")),
                    field(QStringLiteral("GATEWAY"))};
}

std::optional<quint32> resolve(const QString &host)
{
    return resolveIPv4(host);
}

std::optional<QByteArray> rawReply(const QString &host, double seconds, quint16 toPort,
                                   bool *discoveryPortBusy)
{
    const QString trimmed = trimSpacesAndTabs(host);
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<quint32> address = resolve(trimmed);
    if (!address)
        return std::nullopt;
    Socket asking;
    if (!asking.bindAny(0))
        return std::nullopt;
    // A camera may answer by broadcast to the discovery port; listen there while no other
    // program holds it.
    Socket answers;
    const bool listens = answers.bindAny(port);
    if (discoveryPortBusy)
        *discoveryPortBusy = !listens && errno == EADDRINUSE;
    const std::vector<int> sockets = listening(asking, answers, listens);
    if (!asking.sendTo(*address, toPort, networkEnquiry()))
        return std::nullopt;
    const QDeadlineTimer deadline(qint64(seconds * 1000.0));
    while (!deadline.hasExpired()) {
        const std::optional<Datagram> datagram = receive(sockets, int(deadline.remainingTime()));
        if (!datagram)
            return std::nullopt;
        if (datagram->from == *address && answerIn(datagram->bytes))
            return datagram->bytes;
    }
    return std::nullopt;
}

QCoro::Task<Identified> identify(const QString &host, qint64 timeoutMs)
{
    const QString trimmed = trimSpacesAndTabs(host);
    if (trimmed.isEmpty())
        return identified(QFuture<Identified>());
    const double seconds = double(timeoutMs) / 1000.0;
    return identified(QtConcurrent::run(&pool(), [trimmed, seconds] {
        Identified result;
        if (const std::optional<QByteArray> reply =
                rawReply(trimmed, seconds, port, &result.discoveryPortBusy))
            result.identity = parseIdentity(*reply);
        return result;
    }));
}

std::optional<qint64> cameraNumber(const QString &name)
{
    const QString trimmed = trimSpacesAndTabs(name);
    if (trimmed.size() < 4 || trimmed.left(3).toUpper() != QStringLiteral("CAM"))
        return std::nullopt;
    const QString digits = trimSpacesAndTabs(trimmed.mid(3));
    if (digits.isEmpty() ||
        !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    return ok && number >= 1 ? std::optional<qint64>(number) : std::nullopt;
}

QList<quint32> sweepOrder(const NetworkInterface &on, int limit)
{
    const std::optional<Subnet> subnet = subnetOf(on);
    QList<quint32> hosts;
    if (!subnet || limit < 1)
        return hosts;
    const quint32 first = subnet->network + 1;
    const quint32 last = subnet->broadcast - 1;
    quint32 up = std::min(last, subnet->own);
    quint32 down = std::max(first, subnet->own);
    for (;;) {
        bool moved = false;
        if (up < last) {
            hosts << ++up;
            moved = true;
            if (hosts.size() >= limit)
                break;
        }
        if (first < down) {
            hosts << --down;
            moved = true;
            if (hosts.size() >= limit)
                break;
        }
        if (!moved)
            break;
    }
    return hosts;
}

int sweepSize(const NetworkInterface &on, int limit)
{
    const std::optional<Subnet> subnet = subnetOf(on);
    if (!subnet)
        return 0;
    const qint64 hosts = qint64(subnet->broadcast) - qint64(subnet->network) - 2;
    return int(std::max<qint64>(0, std::min<qint64>(limit, hosts)));
}

QCoro::Task<> browse(const NetworkInterface &on, int limit, qint64 settleMs, const CancelToken &stop,
                     const Progress &onProgress, const FoundCallback &onFound)
{
    return finished(
        QtConcurrent::run(&pool(), [=] { sweep(on, limit, settleMs, stop, onProgress, onFound); }));
}

} // namespace SonyControllerDiscovery
