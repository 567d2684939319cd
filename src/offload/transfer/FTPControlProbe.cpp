#include "offload/transfer/FTPControlProbe.h"

#include "core/RouterVendor.h"
#include "core/TextRules.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "offload/transfer/FTPAbort.h"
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

// The probe's socket, watched by an abort while it is open.
class Socket {
public:
    Socket(int fd, FTPAbort *abort)
        : fd_(fd)
        , abort_(abort && fd >= 0 && abort->watch(fd) ? abort : nullptr)
        , aborted_(abort && fd >= 0 && !abort_)
    { }
    ~Socket()
    {
        if (abort_)
            abort_->forget(fd_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    bool aborted() const { return aborted_; }

private:
    int fd_;
    FTPAbort *abort_;
    bool aborted_;
};

} // namespace

FTPControlProbe FTPControlProbe::fromTranscript(const QString &transcript)
{
    FTPControlProbe probe;
    static const QRegularExpression breaks(QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString &raw : transcript.split(breaks, Qt::SkipEmptyParts)) {
        const QString line = trimBlanks(raw);
        if (line.startsWith(QLatin1String("status:"))) {
            probe.status = trimBlanks(line.sliced(7));
            break;
        }
    }
    probe.uniqueID = DeviceProbe::parseDeviceInfo(transcript).uniqueID;
    return probe;
}

FTPClient::Result<FTPControlProbe> FTPControlProbe::run(const QString &host, int port,
                                                        const QStringList &asks, double timeout,
                                                        FTPAbort *abort)
{
    const Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), abort);
    if (socket.fd() < 0)
        return std::unexpected(Failure::transport(QStringLiteral("socket")));
    if (socket.aborted())
        return std::unexpected(Failure::transport(QStringLiteral("connect")));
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

std::optional<QString> FTPControlProbe::identity(const QString &host, int port, double timeout,
                                                 FTPAbort *abort)
{
    const auto probe = run(host, port, identityQuestions(), timeout, abort);
    if (!probe || !probe->uniqueID)
        return std::nullopt;
    return RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, *probe->uniqueID);
}
