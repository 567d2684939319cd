#include "core/ConnectionFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

namespace {

const QString host = QStringLiteral("10.0.0.5");

struct SentenceCase {
    NetworkError error;
    std::optional<int> port;
    QString expected;
};

} // namespace

TEST(ConnectionFailure, SentenceForEveryKindAndCode)
{
    const QString lost = QStringLiteral("The connection to 10.0.0.5 was lost.");
    const QString unreachable = QStringLiteral("10.0.0.5 is not reachable from this computer.");
    const SentenceCase cases[] = {
        {NetworkError::posix(EPIPE), 9990, lost},
        {NetworkError::posix(ECONNABORTED), 9990, lost},
        {NetworkError::posix(ENOTCONN), 9990, lost},
        {NetworkError::posix(ENETDOWN), 9990, QStringLiteral("This computer is not connected to a network.")},
        {NetworkError::posix(ENETUNREACH), 9990, unreachable},
        {NetworkError::posix(EHOSTDOWN), 9990, unreachable},
        {NetworkError::posix(EHOSTUNREACH), std::nullopt, unreachable},
        {NetworkError::posix(ECONNRESET), 9990, QStringLiteral("10.0.0.5 reset the connection.")},
        {NetworkError::posix(ETIMEDOUT), 9990, QStringLiteral("10.0.0.5:9990 did not answer.")},
        {NetworkError::posix(ETIMEDOUT), std::nullopt, QStringLiteral("10.0.0.5 did not answer.")},
        {NetworkError::posix(ECONNREFUSED), 9990,
         QStringLiteral("10.0.0.5:9990 refused the connection — nothing is listening on that port.")},
        {NetworkError::posix(ECONNREFUSED), std::nullopt,
         QStringLiteral("10.0.0.5 refused the connection — nothing is listening on that port.")},
        {NetworkError::posix(ECANCELED), 9990, QStringLiteral("The connection to 10.0.0.5 was closed.")},
        {NetworkError::posix(EACCES), 23,
         QStringLiteral("10.0.0.5:23 could not be reached — Permission denied (error %1).").arg(EACCES)},
        {NetworkError::posix(9999), 23, QStringLiteral("10.0.0.5:23 could not be reached — (error 9999).")},
        {NetworkError::dns(EAI_NONAME), 9990,
         QStringLiteral("10.0.0.5 could not be found — check the address (DNS error %1).").arg(EAI_NONAME)},
        {NetworkError::tls(-9806), 443,
         QStringLiteral("A secure connection to 10.0.0.5 could not be set up (TLS error -9806).")},
        {NetworkError::other(QStringLiteral("Proxy denied")), 80,
         QStringLiteral("10.0.0.5:80 could not be reached — Proxy denied.")},
    };
    for (const SentenceCase &c : cases)
        EXPECT_EQ(ConnectionFailure::sentence(c.error, host, c.port), c.expected);
}

TEST(ConnectionFailure, OnlyRefusalAndUnreachabilityAreAnswers)
{
    for (int code : {ECONNREFUSED, EHOSTUNREACH, ENETUNREACH, EHOSTDOWN})
        EXPECT_TRUE(ConnectionFailure::isAnswer(NetworkError::posix(code))) << code;
    const NetworkError silences[] = {
        NetworkError::posix(ETIMEDOUT), NetworkError::posix(ECONNRESET),
        NetworkError::posix(EPIPE),     NetworkError::posix(ENETDOWN),
        NetworkError::dns(EAI_NONAME),  NetworkError::dns(EAI_AGAIN),
        NetworkError::tls(-9806),       NetworkError::other(QStringLiteral("refused")),
    };
    for (const NetworkError &error : silences)
        EXPECT_FALSE(ConnectionFailure::isAnswer(error));
}

TEST(ConnectionFailure, DescribeGivesTheHostAndPortTheSentencesName)
{
    using Endpoint = ConnectionEndpoint;
    const std::pair<Endpoint, ConnectionFailure::HostAndPort> cases[] = {
        {{Endpoint::HostPort{QStringLiteral("fe80::1%eth0"), 80}}, {QStringLiteral("fe80::1"), 80}},
        {{Endpoint::HostPort{QStringLiteral("::ffff:10.0.0.5"), 9990}}, {QStringLiteral("10.0.0.5"), 9990}},
        {{Endpoint::HostPort{QStringLiteral("2001:DB8:0::5"), 23}}, {QStringLiteral("2001:db8::5"), 23}},
        {{Endpoint::HostPort{QStringLiteral("192.168.1.20"), 9993}}, {QStringLiteral("192.168.1.20"), 9993}},
        {{Endpoint::HostPort{QStringLiteral("videohub.local"), 9990}},
         {QStringLiteral("videohub.local"), 9990}},
        {{Endpoint::HostPort{QStringLiteral("%%"), 1}}, {QStringLiteral("%%"), 1}},
        {{Endpoint::Service{QStringLiteral("Studio Router"), QStringLiteral("_videohub._tcp"),
                            QStringLiteral("local.")}},
         {QStringLiteral("Studio Router"), std::nullopt}},
        {{Endpoint::Other{QStringLiteral("unix:/run/panel")}},
         {QStringLiteral("unix:/run/panel"), std::nullopt}},
    };
    for (const auto &[endpoint, expected] : cases) {
        const ConnectionFailure::HostAndPort described = ConnectionFailure::describe(endpoint);
        EXPECT_EQ(described.host, expected.host);
        EXPECT_EQ(described.port, expected.port);
    }
}
