#include "core/HttpHead.h"

#include <QByteArray>
#include <QByteArrayView>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

// Where a head ends: after the line feed of its empty line, which may be "\r\n" or "\n"; -1 when
// it has not come yet.
qsizetype headEnd(QByteArrayView bytes)
{
    for (qsizetype at = bytes.indexOf('\n'); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return -1;
}

// The bytes begin as an answer's status line does, as far as they go.
bool opensAnswer(QByteArrayView bytes)
{
    const QByteArrayView status("HTTP/");
    return bytes.startsWith(status.first(std::min(status.size(), bytes.size())));
}

// The status code of a head's status line, read from that line alone: "HTTP/1.1", a space (or
// more), and three digits. None when the line holds no code, as a peer may send.
std::optional<QByteArrayView> statusCode(QByteArrayView head)
{
    const qsizetype lineEnd = head.indexOf('\n');
    const QByteArrayView line = lineEnd < 0 ? head : head.first(lineEnd);
    qsizetype at = line.indexOf(' ');
    if (at < 0)
        return std::nullopt;
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at + 3 > line.size())
        return std::nullopt;
    const QByteArrayView code = line.sliced(at, 3);
    if (!std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(uchar(c)); }))
        return std::nullopt;
    return code;
}

// An interim answer's status is 1xx, other than 101: a switch of protocols, which is final.
bool interim(QByteArrayView code)
{
    return code[0] == '1' && code != "101";
}

bool peerClosed(qintptr socket)
{
    pollfd state{int(socket), POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

} // namespace

HttpHead::State HttpHead::look(qintptr socket, qint64 limit)
{
    // Whether the peer has stopped is asked before the bytes are looked at: all it sent before it
    // stopped is waiting by then, so a head it stopped inside is seen to its last byte, never cut
    // where the look happened to fall.
    const bool closed = peerClosed(socket);
    QByteArray bytes(qsizetype(limit + 3), Qt::Uninitialized);
    const ssize_t got = ::recv(int(socket), bytes.data(), size_t(bytes.size()), MSG_PEEK | MSG_DONTWAIT);
    bytes.truncate(qsizetype(std::max<ssize_t>(got, 0)));
    // Interim answers ("100 Continue") come before the final one, each a head of its own: every
    // head up to the final one's end is judged, as libcurl reads them all alike.
    for (QByteArrayView rest(bytes);;) {
        if (!opensAnswer(rest))
            return State::other;
        const qsizetype end = headEnd(rest);
        if (end < 0) {
            if (bytes.size() >= limit)
                return State::other;
            if (!closed)
                return State::partial;
            // A head the peer stopped inside is judged on what came of it.
            return std::memchr(rest.data(), 0, size_t(rest.size())) ? State::holdsNul : State::other;
        }
        if (std::memchr(rest.data(), 0, size_t(end)))
            return State::holdsNul;
        const std::optional<QByteArrayView> code = statusCode(rest.first(end));
        if (!code)
            return State::noStatus;
        if (!interim(*code))
            return State::whole;
        rest = rest.sliced(end);
    }
}
