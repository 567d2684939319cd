#pragma once

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

#include <memory>
#include <vector>

// Ports for fixtures that must be given a number; it needs only the network module, so that the
// benchmarks' fixtures take their ports from here too.
namespace TestSupport {

// A TCP port that was free a moment ago on each of `addresses`, for fixtures that share one port
// across loopback addresses of their own: a port free on the first may be held on another by a
// program running beside this one, and is then given up for a new one. 0 when none was found.
inline quint16 freePortOn(const QList<QHostAddress> &addresses)
{
    for (int attempt = 0; attempt < 32; ++attempt) {
        std::vector<std::unique_ptr<QTcpServer>> held;
        quint16 port = 0;
        for (const QHostAddress &address : addresses) {
            held.push_back(std::make_unique<QTcpServer>());
            if (!held.back()->listen(address, port))
                break;
            port = held.back()->serverPort();
        }
        if (!held.empty() && held.size() == size_t(addresses.size()) && held.back()->isListening())
            return port;
    }
    return 0;
}

// A loopback TCP port that was free a moment ago, for code that must be given a port number.
inline quint16 freePort()
{
    return freePortOn({QHostAddress(QHostAddress::LocalHost)});
}

} // namespace TestSupport
