#include "core/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::optional<quint32> resolveIPv4(const QString &host)
{
    const QByteArray text = host.toUtf8();
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.constData(), &parsed) == 1)
        return ntohl(parsed.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *results = nullptr;
    if (::getaddrinfo(text.constData(), nullptr, &hints, &results) != 0 || !results)
        return std::nullopt;
    std::optional<quint32> address;
    if (results->ai_addr && results->ai_family == AF_INET)
        address = ntohl(reinterpret_cast<const sockaddr_in *>(results->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(results);
    return address;
}
