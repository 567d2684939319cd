// The relay's discovery side: each stand-in answers the panel's discovery enquiry with its
// camera's own answer, rewritten to name the stand-in.
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/camera/panel/SonyVISCAProxyChannel.h"

#include "core/BackgroundWork.h"
#include "core/ClockTimer.h"
#include "core/NetworkInterface.h"
#include "core/ProcessPool.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyEnquiry.h"

#include <QThreadPool>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr quint32 everyone = 0xFFFFFFFFu; // 255.255.255.255

// The look-ups of cameras given by name, shared by every relay.
QThreadPool &identityPool()
{
    static QThreadPool *const threads =
        makeProcessPool({.name = QStringLiteral("sony.proxy.identity"), .maxThreads = 4});
    return *threads;
}

sockaddr_in discoverySocketAddress(quint32 address, quint16 port)
{
    sockaddr_in made{};
    made.sin_family = AF_INET;
    made.sin_port = htons(port);
    made.sin_addr.s_addr = htonl(address);
    return made;
}

// A UDP socket that shares `port` with the relay's other discovery sockets.
int sharedDiscoverySocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fd;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    return fd;
}

// The interface that holds `address`, so that a stand-in's broadcast answers leave there.
unsigned interfaceHolding(quint32 address)
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    unsigned index = 0;
    for (const ifaddrs *entry = list; entry && !index; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto *in = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (ntohl(in->sin_addr.s_addr) != address)
            continue;
        // An address label ("eth0:1") names its device before the colon.
        const QByteArray device = QByteArray(entry->ifa_name).split(':').first();
        index = ::if_nametoindex(device.constData());
    }
    ::freeifaddrs(list);
    return index;
}

QString cameraText(const SonyProxyRoute &route)
{
    return QStringLiteral("Camera ") + QString::number(route.camera);
}

} // namespace

std::optional<QString> SonyVISCAProxy::standInMAC(const QString &address)
{
    // Pieces that are no octet are passed over rather than failing the address, so the editor
    // shows a hardware address for any text that still holds four octets.
    QList<qint64> octets;
    for (const QString &piece : address.split(u'.', Qt::SkipEmptyParts)) {
        const std::optional<qint64> number = CameraPanelKeys::decimalInteger(piece);
        if (number && *number >= 0 && *number <= 255)
            octets << *number;
    }
    if (octets.size() != 4)
        return std::nullopt;
    return QString::asprintf("02-00-%02x-%02x-%02x-%02x", unsigned(octets[0]), unsigned(octets[1]),
                             unsigned(octets[2]), unsigned(octets[3]));
}

QString SonyVISCAProxy::standInName(int camera)
{
    QString name = QStringLiteral("VT CAM") + QString::number(camera);
    if (name.size() > 8)
        name.remove(2, 1);
    return name.left(8);
}

std::optional<QByteArray> SonyVISCAProxy::relayedIdentity(const QByteArray &answer, const QString &standIn,
                                                          const QString &name)
{
    if (answer.size() < 2 || !answer.startsWith('\x02') || !answer.endsWith('\x03'))
        return std::nullopt;
    using SonyControllerDiscovery::Identity;
    using SonyControllerDiscovery::keyOf;
    bool hasAddress = false;
    bool hasName = false;
    QList<QByteArray> fields;
    for (const QByteArray &field : answer.mid(1, answer.size() - 2).split('\xFF')) {
        if (field.isEmpty())
            continue;
        const QString text = QString::fromUtf8(field);
        const qsizetype colon = text.indexOf(u':');
        const QString key = colon < 0 ? QString() : trimSpacesAndTabs(text.left(colon)).toUpper();
        if (key == keyOf(&Identity::address)) {
            hasAddress = true;
            fields << (keyOf(&Identity::address) + u':' + standIn).toUtf8();
        } else if (key == keyOf(&Identity::mac)) {
            const std::optional<QString> mac = standInMAC(standIn);
            if (!mac)
                return std::nullopt;
            fields << (keyOf(&Identity::mac) + u':' + *mac).toUtf8();
        } else if (key == keyOf(&Identity::name)) {
            hasName = true;
            fields << (keyOf(&Identity::name) + u':' + name).toUtf8();
        } else {
            fields << field;
        }
    }
    if (!hasAddress)
        return std::nullopt;
    if (!hasName)
        fields << (keyOf(&Identity::name) + u':' + name).toUtf8();
    QByteArray rewritten("\x02");
    for (const QByteArray &field : fields)
        rewritten += field + '\xFF';
    return rewritten + '\x03';
}

QSet<quint32> SonyVISCAProxy::broadcastAddresses(const QList<NetworkInterface> &interfaces)
{
    QSet<quint32> addresses{everyone};
    for (const NetworkInterface &interface : interfaces) {
        in_addr parsed{};
        if (interface.broadcast != interface.address &&
            ::inet_pton(AF_INET, interface.broadcast.toUtf8().constData(), &parsed) == 1)
            addresses.insert(ntohl(parsed.s_addr));
    }
    return addresses;
}

void SonyVISCAProxy::prepareDiscovery(Channel &channel)
{
    const SonyProxyRoute &route = channel.route;
    const QString camera = cameraText(route);
    const auto note = [&](const QString &text) { channel.discovery = {false, {}, text}; };
    if (trimSpacesAndTabs(route.cameraHost).isEmpty()) {
        note(
            camera +
            QStringLiteral(" has no camera address, so there is no camera identity to relay and nothing can "
                           "discover this stand-in. The panel only lets a slot be pointed at a camera it has "
                           "found on the network, so set camera ") +
            QString::number(route.camera) + QStringLiteral("'s address to make this assignable."));
        return;
    }
    if (const std::optional<QString> failure = openDiscoverySocket(channel)) {
        note(camera + QStringLiteral(" cannot answer the discovery enquiry: ") + *failure +
             QStringLiteral(" Until that is sorted the panel cannot find this stand-in, so its camera slot "
                            "cannot be pointed here."));
        return;
    }
    if (!openResponderIfNeeded()) {
        note(camera + QStringLiteral(" cannot be found by the panel: ") + responderFailure_ +
             QStringLiteral(
                 " Until that is sorted the panel's camera slot cannot be pointed at this stand-in."));
        return;
    }
    refreshIdentity(channel);
}

std::optional<QString> SonyVISCAProxy::openDiscoverySocket(Channel &channel)
{
    const int fd = sharedDiscoverySocket();
    if (fd < 0)
        return QStringLiteral("this app could not open a socket to answer as it.");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const sockaddr_in local = discoverySocketAddress(channel.standIn, discoveryPort);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        return QStringLiteral("this app could not listen on ") + channel.route.listenHost + u':' +
            QString::number(discoveryPort) + QStringLiteral(" for the enquiry (error ") +
            QString::number(error) + QStringLiteral(").");
    }
    channel.discoverySocket = fd;
    channel.standInInterface = interfaceHolding(channel.standIn);
    Channel *raw = &channel;
    channel.discoveryReader.reset(
        TurnReader::datagrams(fd, nullptr, QStringLiteral("Sony stand-in discovery"), datagramsPerTurn,
                              enquiryLimit, [this, raw](const TurnReader::RawDatagram &datagram) {
                                  respond(datagram.bytes, raw->standIn, datagram.fromPort);
                              }));
    return std::nullopt;
}

bool SonyVISCAProxy::openResponderIfNeeded()
{
    if (responder_ >= 0)
        return true;
    if (!responderFailure_.isEmpty())
        return false;
    const int fd = sharedDiscoverySocket();
    if (fd < 0) {
        responderFailure_ = QStringLiteral("this app could not open a socket to answer discovery.");
        return false;
    }
    // A socket bound to a unicast stand-in gets no broadcasts: this one, bound to every address,
    // takes them and reads where each was sent.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    const sockaddr_in local = discoverySocketAddress(INADDR_ANY, discoveryPort);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        responderFailure_ = QStringLiteral("this app could not listen on UDP ") +
            QString::number(discoveryPort) + QStringLiteral(" to answer the discovery enquiry (error ") +
            QString::number(error) +
            QStringLiteral(") — something else on this computer may already hold that port.");
        return false;
    }
    responder_ = fd;
    broadcastAddresses_ = broadcastAddresses(NetworkInterface::all());
    responderReader_.reset(TurnReader::datagrams(
        fd, nullptr, QStringLiteral("Sony discovery responder"), datagramsPerTurn, datagramLimit,
        [this](const TurnReader::RawDatagram &datagram) { readResponder(datagram); }));
    return true;
}

// Broadcast enquiries, enquiries to other addresses of this computer, and the cameras' own
// answers, which they broadcast to the discovery port.
void SonyVISCAProxy::readResponder(const TurnReader::RawDatagram &datagram)
{
    const QByteArray &bytes = datagram.bytes;
    if (bytes.isEmpty())
        return;
    if (bytes == SonyControllerDiscovery::networkEnquiry()) {
        if (datagram.to)
            respond(bytes, *datagram.to, datagram.fromPort);
        return;
    }
    const quint32 sender = datagram.from;
    std::vector<quint64> asked;
    for (const auto &channel : channels_) {
        if (channel->enquiriesOpen > 0 && channel->cameraAsked == sender)
            asked.push_back(channel->serial);
    }
    if (asked.empty() || !SonyControllerDiscovery::parseIdentity(bytes))
        return;
    for (quint64 serial : asked) {
        if (Channel *channel = channelNumbered(serial))
            absorb(bytes, *channel);
    }
}

void SonyVISCAProxy::respond(const QByteArray &request, quint32 destination, quint16 port)
{
    if (request != SonyControllerDiscovery::networkEnquiry())
        return;
    const bool toStandIn = std::any_of(channels_.cbegin(), channels_.cend(),
                                       [&](const auto &channel) { return channel->standIn == destination; });
    if (!toStandIn && !broadcastAddresses_.contains(destination) && destination != everyone)
        return;
    for (const auto &channel : channels_) {
        if (channel->relayReply && (!toStandIn || channel->standIn == destination))
            answer(*channel, port);
    }
}

// A camera answers by broadcast to the discovery port; the stand-in does the same, and also to
// the enquirer's own port when that differs, from its own address and port.
void SonyVISCAProxy::answer(const Channel &channel, quint16 port) const
{
    if (channel.discoverySocket < 0 || !channel.relayReply)
        return;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    iovec data{const_cast<char *>(channel.relayReply->constData()), size_t(channel.relayReply->size())};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (channel.standInInterface) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *entry = CMSG_FIRSTHDR(&message);
        entry->cmsg_level = IPPROTO_IP;
        entry->cmsg_type = IP_PKTINFO;
        entry->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = int(channel.standInInterface);
        info.ipi_spec_dst.s_addr = htonl(channel.standIn);
        std::memcpy(CMSG_DATA(entry), &info, sizeof info);
    }
    const auto sendTo = [&](quint16 to) {
        sockaddr_in target = discoverySocketAddress(everyone, to);
        message.msg_name = &target;
        message.msg_namelen = sizeof target;
        ::sendmsg(channel.discoverySocket, &message, 0);
    };
    sendTo(discoveryPort);
    if (port != discoveryPort && port != 0)
        sendTo(port);
}

void SonyVISCAProxy::refreshIdentities()
{
    broadcastAddresses_ = broadcastAddresses(NetworkInterface::all());
    for (const auto &channel : channels_)
        refreshIdentity(*channel);
}

void SonyVISCAProxy::refreshIdentity(Channel &channel)
{
    const QString host = trimSpacesAndTabs(channel.route.cameraHost);
    if (host.isEmpty() || channel.discoverySocket < 0 || responder_ < 0)
        return;
    ++channel.enquiriesOpen;
    const quint64 serial = channel.serial;
    if (const std::optional<quint32> dotted = NetworkInterface::ipv4(host)) {
        askCamera(serial, *dotted);
        return;
    }
    // Only a name's look-up, which may take a while, runs off the relay's thread.
    runThenApply(
        identityPool(), this, [host] { return SonyControllerDiscovery::resolve(host); },
        [this, serial](const std::optional<quint32> &address) {
            if (address)
                askCamera(serial, *address);
            else
                cameraAnswered(serial, std::nullopt);
        });
}

// The camera is asked as the panel's heartbeat asks the panel: without blocking, and timed on
// the program's clock.
void SonyVISCAProxy::askCamera(quint64 serial, quint32 address)
{
    if (Channel *channel = channelNumbered(serial))
        channel->cameraAsked = address;
    // A camera that answers by broadcast sends to the discovery port, where the stand-ins answer.
    auto *enquiry = new SonyEnquiry(address, cameraEnquiryMs, cameraDiscoveryPort, discoveryPort, this);
    QObject::connect(enquiry, &SonyEnquiry::settled, this, [this, serial, enquiry] {
        enquiry->deleteLater();
        cameraAnswered(serial, enquiry->result().identity ? std::optional(enquiry->reply()) : std::nullopt);
    });
    enquiry->start();
}

void SonyVISCAProxy::cameraAnswered(quint64 serial, const std::optional<QByteArray> &reply)
{
    // A reply for a channel that a stop or a new start has closed is dropped.
    if (Channel *asked = channelNumbered(serial)) {
        --asked->enquiriesOpen;
        absorb(reply, *asked);
    }
}

void SonyVISCAProxy::absorb(const std::optional<QByteArray> &reply, Channel &channel)
{
    const SonyProxyRouteStatus::Discovery before = channel.discovery;
    const SonyProxyRoute &route = channel.route;
    const QString name = standInName(route.camera);
    const QString standIn = trimSpacesAndTabs(route.listenHost);
    const std::optional<QByteArray> rewritten =
        reply ? relayedIdentity(*reply, standIn, name) : std::optional<QByteArray>();
    if (rewritten) {
        channel.relayReply = rewritten;
        const auto identity = SonyControllerDiscovery::parseIdentity(*reply);
        const std::optional<QString> model = identity ? identity->model : std::nullopt;
        channel.discovery = {true, model ? name + QStringLiteral(" · ") + *model : name, {}};
    } else if (!channel.relayReply) {
        const QString camera = cameraText(route);
        QString note;
        if (!reply)
            note = camera + QStringLiteral(" at ") + route.cameraHost +
                QStringLiteral(
                       " did not answer the discovery enquiry, so there is no identity to relay and the "
                       "panel cannot find this stand-in. Check that camera is powered on and on this "
                       "network — a Sony camera answers this the way the panel does.");
        else if (const auto identity = SonyControllerDiscovery::parseIdentity(*reply);
                 identity && identity->address)
            note = camera +
                QStringLiteral(
                       " answered the discovery enquiry in a shape this app could not pass on unchanged, "
                       "so it will not pass on anything. Nothing can find this stand-in until that is "
                       "sorted.");
        else
            note = camera +
                QStringLiteral(
                       " answered the discovery enquiry without an IPADR field, so there is no address to "
                       "rewrite. Passing it on unchanged would put the camera's own address in front of "
                       "the panel, which is the one thing this must never do.");
        channel.discovery = {false, {}, note};
    }
    if (channel.discovery != before)
        report(channel);
}

SonyVISCAProxy::Channel *SonyVISCAProxy::channelNumbered(quint64 serial) const
{
    for (const auto &channel : channels_) {
        if (channel->serial == serial)
            return channel.get();
    }
    return nullptr;
}
