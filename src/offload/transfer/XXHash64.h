#pragma once

#include <QByteArrayView>

#include <cstdint>

class QString;

// A running XXH64 digest with seed 0. A plain value: copying it forks the digest, and `digest()`
// leaves the state as it was, so more bytes may follow.
class XXHash64 {
public:
    XXHash64();

    void update(QByteArrayView bytes);
    std::uint64_t digest() const;
    // Bytes fed so far.
    std::uint64_t total() const;

    // Sixteen lower-case hexadecimal digits, as digests are shown to the operator.
    static QString text(std::uint64_t digest);

private:
    // The library's streaming state, held by value so a hasher needs no allocation.
    alignas(8) unsigned char state_[88];
};
