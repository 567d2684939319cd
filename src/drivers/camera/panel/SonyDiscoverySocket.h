#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// One UDP socket, closed on every path.
class SonyDiscoverySocket {
public:
    SonyDiscoverySocket()
        : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    { }
    ~SonyDiscoverySocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SonyDiscoverySocket(const SonyDiscoverySocket &) = delete;
    SonyDiscoverySocket &operator=(const SonyDiscoverySocket &) = delete;

    int fd() const { return fd_; }
    // Broadcast allowed, bound to any address at `port` (0: any port). No address reuse: a port
    // another program holds stays its own. A fixed port is shared only with sockets that offer
    // it for sharing in the same way, such as the VISCA relay's discovery responder, which every
    // broadcast then reaches as well.
    bool bindAny(quint16 port)
    {
        if (fd_ < 0)
            return false;
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        if (port != 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        return ::bind(fd_, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
    }
    bool sendTo(quint32 address, quint16 port, const QByteArray &bytes) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(address);
        return ::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0,
                        reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0;
    }

private:
    int fd_;
};
