#include "offload/transfer/FTPControlProbe.h"

#include "core/RouterVendor.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "registry/DeviceProbe.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Failure = FTPClient::Failure;

constexpr int maxReceives = 8;

bool replyComplete(const QByteArray &text)
{
    if (text.contains("\r\n\r\n"))
        return true;
    const qsizetype end = text.indexOf("\r\n");
    return end >= 0 && !text.left(end).endsWith(':');
}

QString readReply(int fd)
{
    QByteArray text;
    char buffer[8192];
    for (int call = 0; call < maxReceives && !replyComplete(text); ++call) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    return QString::fromUtf8(text);
}

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

class Socket {
public:
    explicit Socket(int fd)
        : fd_(fd)
    { }
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

FTPControlProbe FTPControlProbe::fromTranscript(const QString &transcript)
{
    FTPControlProbe probe;
    static const QRegularExpression breaks(QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString &raw : transcript.split(breaks, Qt::SkipEmptyParts)) {
        const QString line = trimBlanks(raw);
        if (line.startsWith(QLatin1String("status:"))) {
            probe.status = trimBlanks(QStringView(line).sliced(7));
            break;
        }
    }
    probe.uniqueID = DeviceProbe::parseDeviceInfo(transcript).uniqueID;
    return probe;
}

FTPClient::Result<FTPControlProbe> FTPControlProbe::run(const QString &host, int port,
                                                        const QStringList &asks, double timeout)
{
    const Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.fd() < 0)
        return std::unexpected(Failure::transport(QStringLiteral("socket")));
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeout);
    limit.tv_usec = static_cast<suseconds_t>((timeout - double(limit.tv_sec)) * 1e6);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (port < 0 || port > 65535)
        return std::unexpected(Failure::transport(QStringLiteral("connect")));
    const std::optional<quint32> address = SonyControllerDiscovery::resolve(host);
    if (!address)
        return std::unexpected(Failure::transport(QStringLiteral("address")));
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    peer.sin_addr.s_addr = htonl(*address);
    if (::connect(socket.fd(), reinterpret_cast<sockaddr *>(&peer), sizeof peer) != 0)
        return std::unexpected(Failure::transport(QStringLiteral("connect")));
    QString transcript = readReply(socket.fd());
    for (const QString &ask : asks) {
        const QByteArray line = ask.toUtf8() + "\r\n";
        // Linux has no per-socket broken-pipe switch: the send itself asks for no signal.
        if (::send(socket.fd(), line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
            break;
        transcript += readReply(socket.fd());
    }
    return fromTranscript(transcript);
}

std::optional<QString> FTPControlProbe::identity(const QString &host, int port, double timeout)
{
    const auto probe = run(host, port, identityQuestions(), timeout);
    if (!probe || !probe->uniqueID)
        return std::nullopt;
    return RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, *probe->uniqueID);
}
