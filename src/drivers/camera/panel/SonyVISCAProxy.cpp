#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/camera/panel/SonyVISCAProxyChannel.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/TextRules.h"

#include <QSet>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Endpoint = SonyRelayEndpoint;

std::optional<quint32> dottedAddress(const QString &text)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.toUtf8().constData(), &parsed) != 1)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

sockaddr_in endpointSocketAddress(const Endpoint &endpoint)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    address.sin_addr.s_addr = htonl(endpoint.address);
    return address;
}

QString endpointOf(const SonyProxyRoute &route)
{
    return route.listenHost + u':' + QString::number(route.listenPort);
}

bool isPort(int port)
{
    return port >= 1 && port <= 65535;
}

} // namespace

SonyVISCAProxy::SonyVISCAProxy(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<SonyProxyRouteStatus>("SonyProxyRouteStatus");
    qRegisterMetaType<SonyProxyRoute>("SonyProxyRoute");
}

SonyVISCAProxy::~SonyVISCAProxy()
{
    stop();
}

void SonyVISCAProxy::start(const QList<SonyProxyRoute> &routes, std::optional<quint32> panelAddress,
                           const QString &panelHost)
{
    stop();
    lastCamera_.reset();
    panelAddress_ = panelAddress;
    // Without the panel's address any host could drive the cameras and move the selection.
    if (!panelAddress_ && !routes.isEmpty())
        Q_EMIT routeFailure(
            routes.first(),
            QStringLiteral("Could not resolve \"") + panelHost +
                QStringLiteral("\" to an address, so traffic to the stand-in cameras cannot be checked "
                               "against this panel, so nothing is relayed until the panel's IP address "
                               "is entered."));
    QSet<QString> seen;
    for (const SonyProxyRoute &route : routes) {
        const QString key = endpointOf(route);
        if (seen.contains(key)) {
            refuse(route,
                   QStringLiteral("Camera ") + QString::number(route.camera) +
                       QStringLiteral(" and another camera are both set to ") + key +
                       QStringLiteral(". Each camera needs its own address on this computer."));
            continue;
        }
        seen.insert(key);
        if (std::unique_ptr<Channel> channel = open(route))
            channels_.push_back(std::move(channel));
    }
    idle_ = new ClockTimer(idleCheckIntervalMs, ClockTimer::Kind::repeating, this);
    QObject::connect(idle_, &ClockTimer::timeout, this, &SonyVISCAProxy::expireSelectionIfIdle);
    idle_->start();
    // Each camera was asked as its stand-in opened; from here on once a minute.
    refresh_ = new ClockTimer(identityRefreshMs, ClockTimer::Kind::repeating, this);
    QObject::connect(refresh_, &ClockTimer::timeout, this, &SonyVISCAProxy::refreshIdentities);
    refresh_->start();
}

void SonyVISCAProxy::stop()
{
    delete idle_;
    idle_ = nullptr;
    delete refresh_;
    refresh_ = nullptr;
    channels_.clear();
    responderReader_.reset();
    if (responder_ >= 0)
        ::close(responder_);
    responder_ = -1;
    responderFailure_.clear();
    broadcastAddresses_.clear();
}

std::unique_ptr<SonyVISCAProxy::Channel> SonyVISCAProxy::open(const SonyProxyRoute &route)
{
    const QString camera = QString::number(route.camera);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        refuse(route, QStringLiteral("Could not create a socket for camera ") + camera + u'.');
        return nullptr;
    }
    auto channel = std::make_unique<Channel>();
    channel->serial = ++nextSerial_;
    channel->route = route;
    channel->listener = fd;
    // No address reuse: on Linux it would let a second socket share the stand-in and split its
    // traffic, and a stand-in held elsewhere must be reported as taken.
    if (!isPort(route.listenPort)) {
        refuse(route, QString::number(route.listenPort) + QStringLiteral(" is not a port number."));
        return nullptr;
    }
    const std::optional<quint32> standIn = dottedAddress(route.listenHost);
    if (!standIn) {
        refuse(route, u'"' + route.listenHost + QStringLiteral("\" is not an IPv4 address."));
        return nullptr;
    }
    channel->standIn = *standIn;
    const sockaddr_in local = endpointSocketAddress({*standIn, quint16(route.listenPort)});
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const int error = errno;
        const QString where = endpointOf(route);
        if (error == EADDRINUSE)
            refuse(route, QStringLiteral("Something else on this computer is already using ") + where + u'.');
        else if (error == EADDRNOTAVAIL)
            refuse(route,
                   QStringLiteral("This computer has no address ") + route.listenHost +
                       QStringLiteral(". Add it to the network interface first — the panel has to reach a "
                                      "camera address that this machine actually answers to."));
        else
            refuse(route,
                   QStringLiteral("Could not listen on ") + where + QStringLiteral(" (error ") +
                       QString::number(error) + QStringLiteral(")."));
        return nullptr;
    }
    if (!trimSpacesAndTabs(route.cameraHost).isEmpty()) {
        const std::optional<quint32> cameraAddress = dottedAddress(route.cameraHost);
        if (!isPort(route.cameraPort))
            Q_EMIT routeFailure(route,
                                QStringLiteral("Camera ") + camera + QStringLiteral(" forwards to port ") +
                                    QString::number(route.cameraPort) +
                                    QStringLiteral(", which is not a port number. Selection will be read, "
                                                   "but the panel will not reach this camera."));
        else if (!cameraAddress)
            Q_EMIT routeFailure(route,
                                QStringLiteral("Camera ") + camera + QStringLiteral(" forwards to \"") +
                                    route.cameraHost +
                                    QStringLiteral("\", which is not an IPv4 address. Selection will be "
                                                   "read, but the panel will not reach this camera."));
        else
            channel->camera = Endpoint{*cameraAddress, quint16(route.cameraPort)};
    }
    Channel *raw = channel.get();
    channel->reader.reset(TurnReader::datagrams(
        fd, nullptr, QStringLiteral("Sony VISCA relay"), datagramsPerTurn, datagramLimit,
        [this, raw](const TurnReader::RawDatagram &datagram) { relay(*raw, datagram); }));
    prepareDiscovery(*channel);
    report(*channel);
    return channel;
}

void SonyVISCAProxy::refuse(const SonyProxyRoute &route, const QString &message)
{
    Q_EMIT routeFailure(route, message);
    SonyProxyRouteStatus status;
    status.camera = route.camera;
    status.endpoint = endpointOf(route);
    status.failure = message;
    Q_EMIT routeStatus(status);
}

void SonyVISCAProxy::report(const Channel &channel)
{
    SonyProxyRouteStatus status;
    status.camera = channel.route.camera;
    status.endpoint = endpointOf(channel.route);
    status.isBound = true;
    status.lastTrafficAt = channel.lastTrafficAt;
    status.discovery = channel.discovery;
    Q_EMIT routeStatus(status);
}

void SonyVISCAProxy::relay(Channel &channel, const TurnReader::RawDatagram &datagram)
{
    if (datagram.bytes.isEmpty())
        return;
    const QByteArray &bytes = datagram.bytes;
    const Endpoint sender{datagram.from, datagram.fromPort};
    const bool isPanel = channel.panel && *channel.panel == sender;
    const bool isCamera = !isPanel && channel.camera && sender.address == channel.camera->address &&
        (sender.port == channel.camera->port || channel.upstreamSpoken);
    if (!isCamera) {
        fromPanel(channel, bytes, sender.address, sender.port);
        return;
    }
    if (channel.panel) {
        const sockaddr_in to = endpointSocketAddress(*channel.panel);
        ::sendto(channel.listener, bytes.constData(), size_t(bytes.size()), 0,
                 reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
}

void SonyVISCAProxy::fromPanel(Channel &channel, const QByteArray &bytes, quint32 address, quint16 port)
{
    if (!panelAddress_ || address != *panelAddress_) {
        ++channel.dropped;
        return;
    }
    channel.panel = Endpoint{address, port};
    const qint64 now = Clock::monotonicMs();
    // Every datagram stamps the time, so any later report (a discovery change too) carries the
    // panel's latest traffic, while reports from traffic alone come at most every 2 s.
    channel.lastTrafficAt = Clock::now();
    if (!channel.lastStatusReportAt || now - *channel.lastStatusReportAt >= statusEveryMs) {
        channel.lastStatusReportAt = now;
        report(channel);
    }
    if (!channel.lastPanelAt || now - *channel.lastPanelAt > burstGapMs)
        channel.burstStartedAt = now;
    channel.lastPanelAt = now;
    if (channel.burstStartedAt && lastCamera_ != channel.route.camera) {
        lastCamera_ = channel.route.camera;
        for (const auto &other : channels_) {
            if (other.get() != &channel) {
                other->burstStartedAt.reset();
                other->lastPanelAt.reset();
            }
        }
        Q_EMIT selected(channel.route.camera);
    }
    if (!channel.camera)
        return;
    channel.upstreamSpoken = true;
    const sockaddr_in to = endpointSocketAddress(*channel.camera);
    ::sendto(channel.listener, bytes.constData(), size_t(bytes.size()), 0,
             reinterpret_cast<const sockaddr *>(&to), sizeof to);
}

void SonyVISCAProxy::expireSelectionIfIdle()
{
    if (!lastCamera_)
        return;
    std::optional<qint64> latest;
    for (const auto &channel : channels_) {
        if (channel->lastPanelAt && (!latest || *channel->lastPanelAt > *latest))
            latest = channel->lastPanelAt;
    }
    if (!latest || Clock::monotonicMs() - *latest < selectionIdleTimeoutMs)
        return;
    lastCamera_.reset();
    for (const auto &channel : channels_) {
        channel->burstStartedAt.reset();
        channel->lastPanelAt.reset();
    }
    Q_EMIT selectionCleared();
}

#include "moc_SonyVISCAProxy.cpp"
