#include "osc/OSCSenderRules.h"

namespace {

QHostAddress unmapped(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (address.protocol() == QAbstractSocket::IPv6Protocol && mapped)
        return QHostAddress(v4);
    return address;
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

QString OSCSenderRules::text(const QHostAddress &address)
{
    QHostAddress plain = unmapped(address);
    plain.setScopeId(QString());
    const QString result = plain.toString();
    const QString cut = result.section(u'%', 0, 0, QString::SectionSkipEmpty);
    return cut.isEmpty() ? result : cut;
}

OSCSenderRules::AllowList OSCSenderRules::AllowList::parse(const QStringList &entries)
{
    AllowList list;
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty())
            continue;
        if (entry.contains(u'/')) {
            const auto range = QHostAddress::parseSubnet(entry);
            if (range.first.isNull())
                list.invalid_.append(entry);
            else
                list.ranges_.append(range);
            continue;
        }
        const QHostAddress address(entry);
        if (address.isNull())
            list.invalid_.append(entry);
        else
            list.ranges_.append({unmapped(address),
                                 unmapped(address).protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128});
    }
    return list;
}

bool OSCSenderRules::AllowList::allows(const QHostAddress &address) const
{
    if (!invalid_.isEmpty())
        return false;
    if (ranges_.isEmpty())
        return true;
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
