#include "core/HeapPolicy.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>

namespace {

// Called through a pointer the compiler cannot see through, so that no pair is folded away.
void *(*volatile allocate)(size_t) = std::malloc;
void (*volatile release)(void *) = std::free;

qint64 mappedBytes()
{
    return qint64(::mallinfo2().hblkhd);
}

} // namespace

// glibc, left to itself, takes the size of a freed mapped block as its new threshold: a later block
// a little smaller then stays in an arena after it is freed.
TEST(HeapPolicy, ABlockOfAMegabyteOrMoreIsMappedOnItsOwnEvenAfterALargerOneWasFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer allocates from a heap of its own";
#endif
    HeapPolicy::install();
    release(allocate(16 * 1024 * 1024));
    for (const size_t size : {size_t(HeapPolicy::ownMappingFrom), size_t(8 * 1024 * 1024)}) {
        const qint64 before = mappedBytes();
        void *block = allocate(size);
        EXPECT_GE(mappedBytes() - before, qint64(size)) << size;
        release(block);
        EXPECT_EQ(mappedBytes(), before) << size;
    }
}
