#include "SendFault.h"

#include <atomic>
#include <cerrno>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
std::atomic<int> armedPort{0};
std::atomic<int> armedError{0};
std::atomic<int> refusals{0};

bool peerIsArmed(int descriptor)
{
    const int port = armedPort.load();
    if (port == 0)
        return false;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return false;
    if (peer.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port) == port;
    if (peer.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port) == port;
    return false;
}

bool refuse(int descriptor)
{
    if (!peerIsArmed(descriptor))
        return false;
    ++refusals;
    errno = armedError.load();
    return true;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
} // namespace

void SendFault::arm(std::uint16_t port, int error)
{
    refusals = 0;
    armedError = error;
    armedPort = port;
}

void SendFault::disarm()
{
    armedPort = 0;
}

int SendFault::refused()
{
    return refusals.load();
}

// The library's own functions stand behind these; whichever one the socket layer writes with,
// the refusal is the same.
extern "C" {
ssize_t send(int descriptor, const void *data, size_t size, int flags)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, int)>("send");
    return refuse(descriptor) ? -1 : real(descriptor, data, size, flags);
}

ssize_t sendmsg(int descriptor, const msghdr *message, int flags)
{
    static const auto real = next<ssize_t (*)(int, const msghdr *, int)>("sendmsg");
    return refuse(descriptor) ? -1 : real(descriptor, message, flags);
}

ssize_t write(int descriptor, const void *data, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return refuse(descriptor) ? -1 : real(descriptor, data, size);
}
}
