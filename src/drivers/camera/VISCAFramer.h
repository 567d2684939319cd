#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Cuts received bytes into VISCA messages at their 0xFF terminator. Over a stream a message may
// arrive in pieces, so a partial one waits for the rest; it is bounded: a partial that grows
// past `partialLimit` bytes without a terminator is dropped, along with everything up to the next
// 0xFF, so a peer sending garbage cannot make it grow. A message of that length that arrives
// whole is dropped as well, so that how the bytes are split never changes what is read.
class VISCAFramer {
public:
    static constexpr qsizetype partialLimit = 32;

    using Handler = std::function<void(QByteArrayView message)>;

    // Hands each complete message to `handler`, terminator included.
    void feed(QByteArrayView bytes, const Handler &handler);
    // Forgets a partial message (a datagram ends every message, a new connection too).
    void reset();

private:
    QByteArray partial_;
    bool discarding_ = false;
};
