#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Who may send to the OSC server, and how often a far sender may ask for the whole state.
namespace OSCSenderRules {

// "localhost", 127.0.0.0/8, ::1 and IPv4-mapped loopback.
bool isLoopback(const QHostAddress &address);
bool isLoopback(const QString &host);

// The operator's list of senders allowed in network mode: addresses or address/prefix ranges,
// written in full (dotted quad, IPv6, CIDR). Empty allows any sender. An entry that is anything
// else ("10.98.2", "012.98.0.2", "10.0.0.3;", a host name, "/33", an entry holding a NUL) is
// ignored and admits no one, and a list of nothing but such entries allows no one: a typing slip
// must not open routing to the whole network. IPv4-mapped addresses and ranges stand for the IPv4
// senders they map. Senders are known by their address alone, which anyone can forge.
class AllowList {
public:
    AllowList() = default;
    static AllowList parse(const QStringList &entries);
    bool allows(const QHostAddress &address) const;
    bool isEmpty() const { return ranges_.isEmpty() && invalid_.isEmpty(); }
    // The entries, as given, that are no full address or range: ignored.
    const QStringList &invalid() const { return invalid_; }
    bool operator==(const AllowList &other) const
    {
        return ranges_ == other.ranges_ && invalid_ == other.invalid_;
    }

private:
    QList<QPair<QHostAddress, int>> ranges_;
    QStringList invalid_;
};

// A request answered with many datagrams (a dump, the device list, a subscription's dump) is
// taken from a sender off this computer at most once a second, so that one forged datagram
// cannot make the server flood an address.
class StateRequestLimit {
public:
    static constexpr qint64 intervalMs = 1000;
    static constexpr qsizetype maxTracked = 256;
    // True when the request may be answered now; records it.
    bool admit(const QString &host, qint64 nowMs);
    void clear() { last_.clear(); }

private:
    QHash<QString, qint64> last_;
};

} // namespace OSCSenderRules
