#include "core/HeapPolicy.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>

namespace {

// Called through a pointer the compiler cannot see through, so that no pair is folded away.
void *(*volatile allocate)(size_t) = std::malloc;
void (*volatile release)(void *) = std::free;

// What the heap holds from the system: its arenas and the blocks mapped on their own.
qint64 fromTheSystem()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.arena + info.hblkhd);
}

} // namespace

// glibc, left to itself, takes the size of a freed mapped block as its new threshold: a later block
// a little smaller then grows an arena, which keeps it once freed.
TEST(HeapPolicy, ABlockOfAMegabyteOrMoreIsGivenBackWhenFreedEvenAfterALargerOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer allocates from a heap of its own";
#endif
    HeapPolicy::install();
    release(allocate(16 * 1024 * 1024));
    // Room for what another thread of the program may take meanwhile, well below a block.
    constexpr qint64 slack = 256 * 1024;
    for (const size_t size : {size_t(HeapPolicy::ownMappingFrom), size_t(8 * 1024 * 1024)}) {
        const qint64 before = fromTheSystem();
        release(allocate(size));
        EXPECT_LE(fromTheSystem(), before + slack) << size;
    }
}
