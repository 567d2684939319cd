#include "core/NetworkInterface.h"

#include "core/NetworkSysfs.h"

#include <QNetworkInterface>
#include <QStringTokenizer>

#include <algorithm>
#include <atomic>

namespace {

QString broadcastOf(const QString &address, const QString &netmask)
{
    const auto host = NetworkInterface::ipv4(address);
    const auto mask = NetworkInterface::ipv4(netmask);
    if (!host || !mask)
        return address;
    return NetworkInterface::dotted(*host | ~*mask);
}

bool chosen(const NetworkInterface::SystemAddress &entry)
{
    return entry.up && entry.address.protocol() == QAbstractSocket::IPv4Protocol && !entry.loopback;
}

std::optional<quint32> decimal(QStringView piece)
{
    if (!std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const uint value = piece.toUInt(&ok, 10);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// Read by any thread that asks for the interfaces.
std::atomic<const QList<NetworkInterface> *> installedInterfaces = nullptr;

} // namespace

void NetworkInterface::install(const QList<NetworkInterface> *interfaces)
{
    installedInterfaces = interfaces;
}

QList<NetworkInterface> NetworkInterface::all()
{
    if (const QList<NetworkInterface> *installed = installedInterfaces.load())
        return *installed;
    QList<SystemAddress> addresses;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            addresses.append({interface.name(), entry.ip(), entry.netmask(),
                              flags.testFlag(QNetworkInterface::IsUp),
                              flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
    return fromSystem(addresses, NetworkSysfs::defaultRoot());
}

QList<NetworkInterface> NetworkInterface::fromSystem(const QList<SystemAddress> &addresses,
                                                     const QString &sysRoot)
{
    QList<NetworkInterface> result;
    for (const SystemAddress &entry : addresses) {
        if (!chosen(entry))
            continue;
        NetworkInterface interface;
        interface.name = entry.interface;
        interface.address = entry.address.toString();
        interface.netmask = entry.netmask.protocol() == QAbstractSocket::IPv4Protocol
            ? entry.netmask.toString()
            : QStringLiteral("255.255.255.0");
        interface.broadcast = broadcastOf(interface.address, interface.netmask);
        interface.isWiFi = NetworkSysfs::isWireless(sysRoot, interface.name);
        result.append(interface);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const NetworkInterface &a, const NetworkInterface &b) { return a.name < b.name; });
    return result;
}

std::optional<QString> NetworkInterface::candidateAddress(const NetworkInterface &on,
                                                          const QSet<QString> &avoiding, int startingAt)
{
    const auto address = ipv4(on.address);
    const auto netmask = ipv4(on.netmask);
    if (!address || !netmask)
        return std::nullopt;
    const quint32 network = *address & *netmask;
    const quint32 firstHost = network + 1;
    const quint32 broadcast = *address | ~*netmask;
    if (firstHost >= broadcast)
        return std::nullopt;
    const quint32 lastHost = broadcast - 1;
    const quint32 start = std::clamp(quint32(network + quint32(startingAt)), firstHost, lastHost);
    // Every host address once, from start up to the last host, then from the first host on.
    const quint64 hosts = quint64(lastHost - firstHost) + 1;
    for (quint64 step = 0; step < hosts; ++step) {
        const quint64 offset = (start - firstHost + step) % hosts;
        const quint32 candidate = firstHost + quint32(offset);
        const QString text = dotted(candidate);
        if (candidate != *address && !avoiding.contains(text))
            return text;
    }
    return std::nullopt;
}

QString NetworkInterface::dotted(quint32 address)
{
    return QString::number(address >> 24) + u'.' + QString::number((address >> 16) & 0xFF) + u'.' +
        QString::number((address >> 8) & 0xFF) + u'.' + QString::number(address & 0xFF);
}

std::optional<quint32> NetworkInterface::ipv4(QStringView text)
{
    QList<quint32> numbers;
    for (QStringView piece : qTokenize(text, u'.', Qt::SkipEmptyParts)) {
        if (const auto number = decimal(piece))
            numbers.append(*number);
        if (numbers.size() > 4)
            return std::nullopt;
    }
    if (numbers.size() != 4 || std::any_of(numbers.begin(), numbers.end(), [](quint32 n) { return n > 255; }))
        return std::nullopt;
    return (numbers[0] << 24) | (numbers[1] << 16) | (numbers[2] << 8) | numbers[3];
}

size_t qHash(const NetworkInterface &interface, size_t seed)
{
    return qHashMulti(seed, interface.name, interface.address, interface.netmask, interface.broadcast,
                      interface.isWiFi, interface.isLoopback);
}
