#include "drivers/camera/panel/SonyControllerDiscovery.h"

#include "core/HostLookup.h"
#include "core/NetworkInterface.h"
#include "core/ProcessPool.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/SonyDiscoverySocket.h"
#include "drivers/camera/panel/SonyEnquiry.h"

#include <QCoro/QCoroFuture>
#include <QDeadlineTimer>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace SonyControllerDiscovery {

namespace {

QThreadPool &pool()
{
    static QThreadPool *const threads =
        makeProcessPool({.name = QStringLiteral("sony.discovery"), .maxThreads = 8});
    return *threads;
}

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

std::vector<int> listening(const SonyDiscoverySocket &asking, SonyDiscoverySocket &answers, bool answersBound)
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

void sweep(const NetworkInterface &on, quint16 discoveryPort, int limit, qint64 settleMs,
           const CancelToken &stop, const Progress &onProgress, const FoundCallback &onFound)
{
    if (!subnetOf(on))
        return;
    const QList<quint32> hosts = sweepOrder(on, limit);
    SonyDiscoverySocket asking;
    if (!asking.bindAny(0))
        return;
    // Devices that answer by broadcast to the discovery port are heard there too.
    SonyDiscoverySocket answers;
    const std::vector<int> sockets = listening(asking, answers, answers.bindAny(discoveryPort));
    QSet<QString> seen;
    const auto take = [&](const Datagram &datagram) {
        const std::optional<Identity> identity = answerIn(datagram.bytes);
        if (!identity || seen.size() >= limit)
            return;
        const QString key = identity->address.value_or(NetworkInterface::dotted(datagram.from));
        if (seen.contains(key))
            return;
        seen.insert(key);
        if (onFound)
            onFound(Found{key, *identity});
    };
    // One pass: what arrives within its time, up to its share of datagrams; past that share the
    // rest of the pass is waited out unread, so that the hosts are still asked one a pass.
    const auto listen = [&] {
        const QDeadlineTimer ends(passMs);
        int read = 0;
        while (read < datagramsPerPass && !stop.isCancelled()) {
            const std::optional<Datagram> datagram = receive(sockets, int(ends.remainingTime()));
            if (!datagram)
                return;
            take(*datagram);
            ++read;
        }
        if (!stop.isCancelled())
            ::poll(nullptr, 0, int(ends.remainingTime()));
    };
    if (const std::optional<quint32> broadcast = NetworkInterface::ipv4(on.broadcast))
        asking.sendTo(*broadcast, discoveryPort, networkEnquiry());
    listen();
    for (int i = 0; i < hosts.size(); ++i) {
        if (stop.isCancelled())
            return;
        asking.sendTo(hosts[i], discoveryPort, networkEnquiry());
        if (onProgress)
            onProgress(i + 1, int(hosts.size()));
        listen();
    }
    const QDeadlineTimer settle(settleMs);
    while (!stop.isCancelled() && !settle.hasExpired())
        listen();
}

// The awaiting is kept apart from the work's set-up: this compiler destroys a coroutine's
// parameters twice when a lambda inside it copies them.
QCoro::Task<Identified> asked(std::optional<quint32> address, quint16 discoveryPort, qint64 timeoutMs)
{
    if (!address)
        co_return Identified();
    SonyEnquiry enquiry(*address, timeoutMs, discoveryPort, discoveryPort);
    co_return co_await enquiry.ask();
}

QCoro::Task<Identified> lookedUpThenAsked(QCoro::Task<std::optional<quint32>> lookingUp,
                                          quint16 discoveryPort, qint64 timeoutMs)
{
    const std::optional<quint32> address = co_await std::move(lookingUp);
    co_return co_await asked(address, discoveryPort, timeoutMs);
}

QCoro::Task<std::optional<quint32>> known(std::optional<quint32> address)
{
    co_return address;
}

QCoro::Task<std::optional<quint32>> lookedUp(QFuture<std::optional<quint32>> lookingUp)
{
    co_return co_await lookingUp;
}

NameLookup &installedLookup()
{
    static NameLookup lookup;
    return lookup;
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

const std::vector<IdentityField> &identityFields()
{
    static const std::vector<IdentityField> table{
        {{QStringLiteral("MODEL"), QStringLiteral(":")}, &Identity::model},
        {{QStringLiteral("SOFTVERSION"), QStringLiteral(":")}, &Identity::firmware},
        {{QStringLiteral("NAME"), QStringLiteral(":CAM#"), 1, 99999}, &Identity::name},
        {{QStringLiteral("MAC"), QStringLiteral(":")}, &Identity::mac, 6},
        {{QStringLiteral("IPADR"), QStringLiteral(":")}, &Identity::address, 4},
        {{QStringLiteral("MASK"), QStringLiteral(":")}, &Identity::netmask, 4},
        {{QStringLiteral("GATEWAY"), QStringLiteral(":")}, &Identity::gateway, 4},
    };
    return table;
}

const QString &keyOf(std::optional<QString> Identity::*value)
{
    const auto field = std::ranges::find(identityFields(), value, &IdentityField::value);
    Q_ASSERT(field != identityFields().end());
    return field->name.key;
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
    Identity identity;
    for (const IdentityField &field : identityFields())
        if (const QString value = fields.value(field.name.key); !value.isEmpty())
            identity.*field.value = value;
    return identity;
}

std::optional<quint32> resolve(const QString &host)
{
    if (const NameLookup &lookup = installedLookup(); lookup && !NetworkInterface::ipv4(host))
        return lookup(host);
    return resolveIPv4(host);
}

void installNameLookup(NameLookup lookup)
{
    installedLookup() = std::move(lookup);
}

QCoro::Task<std::optional<quint32>> lookUp(const QString &host)
{
    if (host.isEmpty())
        return known(std::nullopt);
    if (const std::optional<quint32> dotted = NetworkInterface::ipv4(host))
        return known(dotted);
    // Only a name's look-up, which may take a while, runs off the main thread.
    return lookedUp(QtConcurrent::run(&pool(), [host] { return resolve(host); }));
}

QCoro::Task<Identified> identify(const QString &host, quint16 discoveryPort, qint64 timeoutMs)
{
    return lookedUpThenAsked(lookUp(trimSpacesAndTabs(host)), discoveryPort, timeoutMs);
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

QCoro::Task<> browse(const NetworkInterface &on, quint16 discoveryPort, int limit, qint64 settleMs,
                     const CancelToken &stop, const Progress &onProgress, const FoundCallback &onFound)
{
    return finished(QtConcurrent::run(
        &pool(), [=] { sweep(on, discoveryPort, limit, settleMs, stop, onProgress, onFound); }));
}

} // namespace SonyControllerDiscovery
