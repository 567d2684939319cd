#pragma once

#include "offload/ReadBack.h"
#include "offload/transfer/XXHash64.h"

#include <QByteArrayView>
#include <QList>

#include <cstdint>

// Digests the read-back windows of a clip while the clip streams past once, from start to end,
// so a copy reads the deck only once. Chunk boundaries do not change the digests.
class WindowHash {
public:
    explicit WindowHash(QList<ReadBack::Window> windows);

    // The next chunk of the stream, in stream order.
    void feed(QByteArrayView chunk);
    // One XXH64 per window, in window order; more bytes may follow.
    QList<std::uint64_t> digests() const;
    qint64 offset() const { return offset_; }

private:
    QList<ReadBack::Window> windows_;
    QList<XXHash64> hashers_;
    qint64 offset_ = 0;
};
