#pragma once

#include "core/CancelToken.h"
#include "core/DispatchedName.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct NetworkInterface;

// The discovery exchange that Sony remote panels and cameras answer on UDP port 52380: the
// enquiry, the reading of its KEY:value answers, asking one host, and sweeping a subnet. Every
// blocking socket operation runs on a thread pool of its own, never on the main thread, and the
// identifying of one host blocks nowhere; nothing is kept between calls and every failure is
// simply "no answer".
namespace SonyControllerDiscovery {

inline constexpr quint16 port = 52380;
// What is read of one datagram.
inline constexpr qsizetype replyLimit = 2048;
// A sweep listens in passes of at most `passMs` and `datagramsPerPass` datagrams, so that a flood
// on the discovery port keeps it neither from its cancel flag nor from its pace or its end.
inline constexpr int passMs = 30;
inline constexpr int datagramsPerPass = 64;

// What a device says about itself; each field is missing when its key is absent or empty.
struct Identity {
    std::optional<QString> model; // "MODEL"
    std::optional<QString> firmware; // "SOFTVERSION"
    std::optional<QString> name; // "NAME"
    std::optional<QString> mac; // "MAC"
    std::optional<QString> address; // "IPADR"
    std::optional<QString> netmask; // "MASK"
    std::optional<QString> gateway; // "GATEWAY"
    bool operator==(const Identity &) const = default;
};

// A field of an answer the parser reads, by its key, into the identity: the table `parseIdentity`
// reads an answer by, and from which the relay takes the fields it rewrites. A key of no entry
// is passed over. An address's octets name the device that answers: 4 of an IPv4 address in
// dotted decimal, 6 of a hardware address in hex joined by '-'. A camera's name carries its
// number ("CAM12"), which `cameraNumber` reads; a name is at most 8 characters, so at most 5
// digits follow "CAM".
struct IdentityField {
    DispatchedName name;
    std::optional<QString> Identity::*value;
    int octets = 0;
};
const std::vector<IdentityField> &identityFields();
// The key of the table's field read into `value`.
const QString &keyOf(std::optional<QString> Identity::*value);

// One device a sweep found, under its own address or, without one, the address it answered from.
struct Found {
    QString address;
    Identity identity;
    bool operator==(const Found &) const = default;
    // "name · model · address", with "unnamed" and "unknown model" for what is missing.
    QString summary() const;
};

// Wrapped: a task of an optional value does not compile here.
struct Identified {
    std::optional<Identity> identity;
    // Another program held the discovery port, where devices broadcast their answers, so only
    // an answer sent straight back could be heard.
    bool discoveryPortBusy = false;
};

// 02 "ENQ:network" FF 03.
const QByteArray &networkEnquiry();
// None when the datagram holds no KEY:value field.
std::optional<Identity> parseIdentity(const QByteArray &datagram);
// Dotted IPv4 text, or a name looked up for IPv4; first octet most significant. Blocks while a
// name is looked up.
std::optional<quint32> resolve(const QString &host);
// `resolve` awaited on the main thread: a name is looked up on the discovery's own threads, so a
// slow name server never holds the main thread.
QCoro::Task<std::optional<quint32>> lookUp(const QString &host);
// What `resolve` asks for a name: the system's resolver, unless a check installs its own (none
// puts the system's back).
using NameLookup = std::function<std::optional<quint32>(const QString &name)>;
void installNameLookup(NameLookup lookup);
// Asks one host at `discoveryPort` (`port` but where a check moves it off the fixed one) and waits
// up to `timeoutMs` after sending for a parsable answer from that address, also on that port
// while no other program holds it (`discoveryPortBusy` says when one did); awaited on the main
// thread and timed on the program's clock.
QCoro::Task<Identified> identify(const QString &host, quint16 discoveryPort, qint64 timeoutMs);
// "CAM" and a number of at least 1 ("cam 12" is 12); none otherwise.
std::optional<qint64> cameraNumber(const QString &name);

// The hosts a sweep asks, nearest to this computer's own address first: +1, -1, +2, -2, ...
QList<quint32> sweepOrder(const NetworkInterface &on, int limit);
int sweepSize(const NetworkInterface &on, int limit);

using Progress = std::function<void(int asked, int total)>;
using FoundCallback = std::function<void(const Found &found)>;
// Asks the broadcast address and then every host of the subnet in `sweepOrder` at
// `discoveryPort`, at most one host every pass, and listens `settleMs` longer; each address is
// reported once, and at most `limit` of them, as many as the hosts it may ask. The callbacks run on
// the sweeping thread. Cancelling `stop` ends the sweep within a pass.
QCoro::Task<> browse(const NetworkInterface &on, quint16 discoveryPort, int limit, qint64 settleMs,
                     const CancelToken &stop, const Progress &onProgress, const FoundCallback &onFound);

} // namespace SonyControllerDiscovery
