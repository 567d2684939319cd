#include "AllocationCount.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<std::int64_t> allocations{0};

void count()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own interface; its header is not always installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void *, std::size_t),
                                                         void (*onFree)(const volatile void *));

namespace {
// The sanitizer owns the allocator; it tells its hooks of every allocation instead.
void onMalloc(const volatile void *, std::size_t)
{
    count();
}
void onFree(const volatile void *)
{ }
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
} // namespace
#else
// The C library's own allocator under its internal names; these definitions in the test program
// come before the library's for every caller, Qt's included.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);

void *malloc(std::size_t size) noexcept
{
    count();
    return __libc_malloc(size);
}

void *calloc(std::size_t number, std::size_t size) noexcept
{
    count();
    return __libc_calloc(number, size);
}

void *realloc(void *block, std::size_t size) noexcept
{
    count();
    return __libc_realloc(block, size);
}
}
#endif

std::int64_t AllocationCount::made()
{
    return allocations.load(std::memory_order_relaxed);
}
