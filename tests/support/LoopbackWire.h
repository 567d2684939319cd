#pragma once

#include "core/BackgroundWork.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// Lets a test wait for the loopback traffic between a driver and its device fixture, both in
// this process, without waiting any fixed real time: bytes written on one end are on their
// way until the other end's receive queue holds them, and the kernel may still hold them back
// (Nagle's rule waiting for an acknowledgement, or a busy machine deferring delivery).
namespace LoopbackWire {

// The kernel's TCP_INFO record as far as the byte counts (a fixed layout that only ever grows at
// its end; the C library's copy of it stops before them). Counts of sent bytes leave out the
// handshake, unlike the count of acknowledged ones.
struct KernelTcpInfo {
    quint8 state;
    quint8 unused[127];
    quint64 bytesReceived;
    quint32 unused2[2];
    quint32 notSentBytes;
    quint32 unused3[3];
    quint64 unused4[4];
    quint32 unused5[2];
    quint64 bytesSent;
    quint64 bytesRetransmitted;
};
static_assert(offsetof(KernelTcpInfo, bytesReceived) == 128 && offsetof(KernelTcpInfo, notSentBytes) == 144 &&
              offsetof(KernelTcpInfo, bytesSent) == 200 && sizeof(KernelTcpInfo) == 216);

struct Socket {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    quint64 written = 0; // bytes handed to the wire, whether or not acknowledged yet
    quint64 received = 0;
    bool connecting = false;
    bool holdsUnsent = false;
};

inline bool sameAddress(const sockaddr_storage &a, const sockaddr_storage &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool readSocket(int fd, Socket &socket)
{
    int type = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
        return false;
    KernelTcpInfo info{};
    size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < sizeof info)
        return false;
    socklen_t length = sizeof socket.local;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&socket.local), &length);
    length = sizeof socket.peer;
    ::getpeername(fd, reinterpret_cast<sockaddr *>(&socket.peer), &length);
    socket.written = info.bytesSent - info.bytesRetransmitted;
    socket.received = info.bytesReceived;
    // The kernel's numbers for a connection still shaking hands.
    constexpr int synSent = 2;
    constexpr int synReceived = 3;
    socket.connecting = info.state == synSent || info.state == synReceived;
    // A connection that was refused or reset holds its unsent bytes for good: they never leave.
    constexpr int closed = 7;
    socket.holdsUnsent = info.notSentBytes > 0 && info.state != closed;
    return true;
}

// Every TCP socket this process holds open. The descriptors are read straight from the kernel's
// folder: a wait on the wire looks at them at every turn, and a sorted listing of names took most
// of a launch's settling.
inline std::vector<Socket> sockets()
{
    std::vector<Socket> found;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return found;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == ::dirfd(folder))
            continue;
        // readSocket asks for the socket type first, which any other descriptor refuses: a wait
        // looks at every descriptor at every turn, and a separate look at what each was doubled
        // the calls.
        Socket socket;
        if (readSocket(int(fd), socket))
            found.push_back(socket);
    }
    ::closedir(folder);
    return found;
}

// True while a connection is being set up, or bytes are held back or have left one end of a
// connection inside this process without reaching the other end yet.
inline bool busy()
{
    std::vector<Socket> all = sockets();
    if (std::any_of(all.cbegin(), all.cend(),
                    [](const Socket &socket) { return socket.connecting || socket.holdsUnsent; }))
        return true;
    // Each end finds its other end by address: a flood holds hundreds of connections, and pairing
    // every socket with every other took a tenth of its main thread.
    const auto byLocal = [](const Socket &a, const Socket &b) {
        return std::memcmp(&a.local, &b.local, sizeof a.local) < 0;
    };
    std::sort(all.begin(), all.end(), byLocal);
    for (const Socket &socket : all) {
        Socket key;
        key.local = socket.peer;
        const auto [from, to] = std::equal_range(all.cbegin(), all.cend(), key, byLocal);
        for (auto other = from; other != to; ++other) {
            if (sameAddress(socket.local, other->peer) && socket.written != other->received)
                return true;
        }
    }
    return false;
}

// Runs every event that is ready, and waits for the ones the wire and the background pool still
// owe, until nothing is left: posted events, loopback bytes, the answers they provoke, and so on.
// Fake time does not move here, so what a test sees next does not depend on how busy the machine
// is.
inline void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Bounded, so that a timer re-armed at zero delay or a stuck peer cannot hold a test for ever.
    const QDeadlineTimer limit(10'000);
    while (!limit.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            continue;
        // Work a driver handed to the pool is owed as well: under load, time moved on while a
        // device's answer was still being read there, and the session timed out on fake time.
        if (!busy() && BackgroundWork::pool().activeThreadCount() == 0)
            return;
        QTest::qWait(1); // bytes in flight or work on the pool; they wake the loop when they land
    }
}

} // namespace LoopbackWire
