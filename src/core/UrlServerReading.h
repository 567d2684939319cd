#pragma once

#include <QString>

#include <optional>

// How the URL readers that hand an address to a server read its server part: Qt's and libcurl's,
// each with the grammar it keeps. The password reader accepts an address only where each of them
// that reads it at all names the same user, host and port as it does.
namespace UrlServerReading {

struct Server {
    QString user; // decoded; empty for none
    QString host; // a name, or an address with or without its brackets
    std::optional<int> port;
};

// None where the reader refuses the URL or finds no host in it.
std::optional<Server> byQt(const QString &url);
std::optional<Server> byCurl(const QString &url);

// Whether two readings name the same server: host names compare as the resolver compares them
// (without regard to case, an international name as its ASCII form), addresses as addresses.
bool sameServer(const Server &a, const Server &b);

} // namespace UrlServerReading
