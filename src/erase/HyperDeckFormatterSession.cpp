#include "erase/HyperDeckFormatter.h"

#include "core/HostLookup.h"
#include "core/TextRules.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HyperDeckFormatter {

namespace {

constexpr qsizetype readSize = 8192;
// No reply of the format conversation comes near this; a peer that sends more gets what it sent
// so far treated as one reply, never an ever-growing buffer.
constexpr qsizetype replyLimit = 1024 * 1024;

// The deck's time is real time, even under a test's fake clock: the waits are on real sockets.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 deadlineAfter(double seconds)
{
    return nowMs() + qint64(std::max(0.0, seconds) * 1000.0);
}

QString errorName(int error)
{
    const char *name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QStringLiteral("error ") + QString::number(error);
}

void setTimeout(int socket, int option, double seconds)
{
    timeval value{};
    value.tv_sec = time_t(seconds);
    value.tv_usec = suseconds_t((seconds - double(value.tv_sec)) * 1e6);
    ::setsockopt(socket, SOL_SOCKET, option, &value, sizeof value);
}

// The connect, bounded by the session's time-out; the errno on failure, 0 on success.
int connectWithin(int socket, quint32 address, int port, double seconds)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(quint16(port));
    peer.sin_addr.s_addr = htonl(address);
    const int flags = ::fcntl(socket, F_GETFL, 0);
    ::fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd waiting{socket, POLLOUT, 0};
            const int ready = ::poll(&waiting, 1, int(seconds * 1000.0));
            socklen_t length = sizeof error;
            if (ready <= 0)
                error = ready == 0 ? ETIMEDOUT : errno;
            else if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    ::fcntl(socket, F_SETFL, flags);
    return error;
}

} // namespace

Session::Session(int socket, TranscriptPtr transcript, Timings timings)
    : socket_(socket)
    , transcript_(std::move(transcript))
    , timings_(timings)
{ }

Session::~Session()
{
    if (socket_ >= 0)
        ::close(socket_);
}

Result<std::unique_ptr<Session>> Session::open(const QString &host, int port, TranscriptPtr transcript,
                                               Timings timings)
{
    const QString where = host + u':' + QString::number(port);
    if (port < 1 || port > 65535)
        return std::unexpected(Failure::of(Failure::Kind::unreachable,
                                           where + QStringLiteral(" is not a port a deck can listen on")));
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return std::unexpected(Failure::of(Failure::Kind::unreachable, QStringLiteral("no socket")));
    std::unique_ptr<Session> session(new Session(socket, std::move(transcript), timings));
    // Writes never raise SIGPIPE: every send passes MSG_NOSIGNAL.
    setTimeout(socket, SO_RCVTIMEO, timings.real(Timings::socketSeconds));
    setTimeout(socket, SO_SNDTIMEO, timings.real(Timings::socketSeconds));
    const std::optional<quint32> address = resolveIPv4(trimSpacesAndTabs(host));
    if (!address)
        return std::unexpected(
            Failure::of(Failure::Kind::unreachable, u'"' + host + QStringLiteral("\" did not resolve")));
    if (const int error = connectWithin(socket, *address, port, timings.real(Timings::socketSeconds))) {
        if (session->transcript_)
            session->transcript_->append(QStringLiteral("✕ connect: ") + errorName(error));
        return std::unexpected(
            Failure::of(Failure::Kind::unreachable, where + QStringLiteral(" refused or timed out")));
    }
    return session;
}

bool Session::readMore(qint64 deadline)
{
    if (ended_)
        return false;
    const qint64 socketWait = qint64(timings_.real(Timings::socketSeconds) * 1000.0);
    char chunk[readSize];
    while (true) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return false;
        pollfd waiting{socket_, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(std::min(left, socketWait)));
        if (ready == 0)
            continue;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            ended_ = true;
            return false;
        }
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
        if (got > 0) {
            framer_.append(QString(decoder_.decode(QByteArrayView(chunk, got))));
            return true;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        ended_ = true;
        return false;
    }
}

QString Session::reply(qint64 deadline)
{
    while (true) {
        if (std::optional<QString> whole = framer_.next())
            return *whole;
        if (framer_.pending() > replyLimit || !readMore(deadline))
            return framer_.takeRest();
    }
}

QString Session::ask(const QString &line, double seconds)
{
    // Whatever is left of an earlier exchange answers nothing asked now.
    framer_.clear();
    const QByteArray bytes = line.toUtf8() + "\r\n";
    ::send(socket_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    if (transcript_)
        transcript_->append(QStringLiteral("→ ") + line);
    const qint64 deadline = deadlineAfter(timings_.real(seconds));
    const qint64 leastPass = qint64(timings_.real(0.2) * 1000.0);
    while (true) {
        const QString got = reply(std::max(deadline, nowMs() + leastPass));
        if (nonEmptyLines(got).isEmpty())
            break;
        const std::optional<int> status = code(got);
        if (!status || *status < 500 || *status > 599) {
            note(got, QStringLiteral("← "));
            return got;
        }
        note(got, QStringLiteral("← (unsolicited) "));
        if (nowMs() >= deadline)
            break;
    }
    if (transcript_)
        transcript_->append(QStringLiteral("← (nothing within ") + QString::number(qint64(seconds)) +
                            QStringLiteral(" s)"));
    return {};
}

QString Session::follow(double seconds)
{
    const qint64 deadline = deadlineAfter(timings_.real(seconds));
    while (true) {
        const QString got = reply(deadline);
        const QStringList lines = nonEmptyLines(got);
        if (lines.isEmpty())
            return {};
        const std::optional<int> status = code(got);
        if (opensReply(lines.first()) && *status >= 500 && *status <= 599) {
            note(got, QStringLiteral("← (unsolicited) "));
            if (nowMs() >= deadline)
                return {};
            continue;
        }
        note(got, QStringLiteral("← "));
        return got;
    }
}

void Session::note(const QString &text, const QString &prefix)
{
    if (!transcript_)
        return;
    QStringList lines = nonEmptyLines(text);
    for (QString &line : lines)
        line.prepend(prefix);
    transcript_->append(lines.join(u'\n'));
}

QString Session::drain(double seconds)
{
    return reply(deadlineAfter(timings_.real(seconds)));
}

} // namespace HyperDeckFormatter
