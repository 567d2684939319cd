/*
 * Wraps the xxhash library's streaming XXH64 state, kept in the object's own bytes, which each
 * method views as the library's type.
 */
#include "offload/transfer/XXHash64.h"

#include <QString>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstring>

namespace {

XXH64_state_t *stateOf(unsigned char *bytes)
{
    return reinterpret_cast<XXH64_state_t *>(bytes);
}

const XXH64_state_t *stateOf(const unsigned char *bytes)
{
    return reinterpret_cast<const XXH64_state_t *>(bytes);
}

} // namespace

// Stops the build if the library's state no longer fits the buffer declared in the header.
static_assert(sizeof(XXH64_state_t) == 88 && alignof(XXH64_state_t) <= 8);

XXHash64::XXHash64()
{
    std::memset(state_, 0, sizeof state_);
    XXH64_reset(stateOf(state_), 0);
}

void XXHash64::update(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        XXH64_update(stateOf(state_), bytes.data(), static_cast<size_t>(bytes.size()));
}

std::uint64_t XXHash64::digest() const
{
    return XXH64_digest(stateOf(state_));
}

std::uint64_t XXHash64::total() const
{
    return stateOf(state_)->total_len;
}

QString XXHash64::text(std::uint64_t digest)
{
    // Pads with zeros to sixteen digits: 255 becomes 00000000000000ff.
    return QStringLiteral("%1").arg(static_cast<qulonglong>(digest), 16, 16, QLatin1Char('0'));
}
