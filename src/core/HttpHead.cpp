#include "core/HttpHead.h"

#include <QByteArray>
#include <QByteArrayView>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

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

bool peerClosed(qintptr socket)
{
    pollfd state{int(socket), POLLRDHUP, 0};
    return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

} // namespace

HttpHead::State HttpHead::look(qintptr socket, int waiting, qint64 limit)
{
    const auto length = qsizetype(std::min<qint64>(waiting, limit + 3));
    QByteArray bytes(length, Qt::Uninitialized);
    const ssize_t got = ::recv(int(socket), bytes.data(), size_t(length), MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0)
        return State::other;
    bytes.truncate(qsizetype(got));
    const QByteArrayView status("HTTP/");
    if (!bytes.startsWith(status.first(std::min(status.size(), bytes.size()))))
        return State::other;
    const qsizetype end = headEnd(bytes);
    if (end < 0)
        return bytes.size() >= limit || peerClosed(socket) ? State::other : State::partial;
    return std::memchr(bytes.constData(), 0, size_t(end)) ? State::holdsNul : State::whole;
}
