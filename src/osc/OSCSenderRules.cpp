#include "osc/OSCSenderRules.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <optional>

namespace {

QHostAddress unmapped(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (address.protocol() == QAbstractSocket::IPv6Protocol && mapped)
        return QHostAddress(v4);
    return address;
}

// An address written out in full: four decimal parts without leading zeros, or IPv6. The system's
// stricter reader is used, not QHostAddress's, which takes "10.98.2" and "012.98.0.2" as 10.98.0.2.
std::optional<QHostAddress> fullAddress(const QString &text)
{
    // The system's reader stops at a NUL and would take what comes before it for the whole entry.
    if (text.contains(QChar(0)))
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    if (text.contains(u':')) {
        in6_addr v6{};
        if (::inet_pton(AF_INET6, bytes.constData(), &v6) != 1)
            return std::nullopt;
        return QHostAddress(reinterpret_cast<const quint8 *>(&v6));
    }
    in_addr v4{};
    if (::inet_pton(AF_INET, bytes.constData(), &v4) != 1)
        return std::nullopt;
    return QHostAddress(ntohl(v4.s_addr));
}

using Range = QPair<QHostAddress, int>;

// "address/prefix" with a full address and a prefix the address's family can have. A sender
// from IPv4 is known by its IPv4 address, so a range of IPv4-mapped addresses stands for the
// IPv4 range it maps, and a wider IPv6 range that holds them all ("::/0") admits every IPv4
// sender as well.
std::optional<QList<Range>> fullRanges(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    const std::optional<QHostAddress> address = fullAddress(text.left(slash));
    const QString digits = text.sliced(slash + 1);
    static const QRegularExpression number(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    if (!address || !number.match(digits).hasMatch())
        return std::nullopt;
    const int prefix = digits.toInt();
    if (address->protocol() == QAbstractSocket::IPv4Protocol)
        return prefix > 32 ? std::nullopt : std::optional(QList<Range>{{*address, prefix}});
    if (prefix > 128)
        return std::nullopt;
    const QHostAddress mappedBlock(QStringLiteral("::ffff:0:0"));
    if (prefix >= 96 && address->isInSubnet(mappedBlock, 96))
        return QList<Range>{{unmapped(*address), prefix - 96}};
    if (mappedBlock.isInSubnet(*address, prefix))
        return QList<Range>{{*address, prefix}, {QHostAddress(quint32(0)), 0}};
    return QList<Range>{{*address, prefix}};
}

} // namespace

bool OSCSenderRules::isLoopback(const QHostAddress &address)
{
    const QHostAddress plain = unmapped(address);
    if (plain.protocol() == QAbstractSocket::IPv4Protocol)
        return (plain.toIPv4Address() >> 24) == 127;
    return plain.isEqual(QHostAddress::LocalHostIPv6, QHostAddress::StrictConversion);
}

bool OSCSenderRules::isLoopback(const QString &host)
{
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && isLoopback(address);
}

OSCSenderRules::AllowList OSCSenderRules::AllowList::parse(const QStringList &entries)
{
    AllowList list;
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.contains(u'/')) {
            if (const auto ranges = fullRanges(entry))
                list.ranges_.append(*ranges);
            else
                list.invalid_.append(entry);
            continue;
        }
        if (const std::optional<QHostAddress> address = fullAddress(entry)) {
            const QHostAddress plain = unmapped(*address);
            list.ranges_.append({plain, plain.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
        } else {
            list.invalid_.append(entry);
        }
    }
    return list;
}

bool OSCSenderRules::AllowList::allows(const QHostAddress &address) const
{
    // Malformed entries admit no one, and a list of nothing else stays closed rather than open.
    if (ranges_.isEmpty())
        return invalid_.isEmpty();
    const QHostAddress plain = unmapped(address);
    return std::any_of(ranges_.begin(), ranges_.end(),
                       [&](const QPair<QHostAddress, int> &range) { return plain.isInSubnet(range); });
}

bool OSCSenderRules::StateRequestLimit::admit(const QString &host, qint64 nowMs)
{
    const auto found = last_.constFind(host);
    if (found != last_.constEnd() && nowMs - *found < intervalMs)
        return false;
    if (last_.size() >= maxTracked)
        last_.removeIf([nowMs](const auto &entry) { return nowMs - entry.value() >= intervalMs; });
    // Still full of senders heard within the second: the oldest goes, so the table stays bounded.
    if (last_.size() >= maxTracked)
        last_.erase(std::min_element(last_.begin(), last_.end()));
    last_.insert(host, nowMs);
    return true;
}
