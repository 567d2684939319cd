#pragma once

#include <cstdint>

// Heap allocations made by the whole process so far (malloc, calloc, realloc and operator new,
// which comes to malloc): a cost check that counts them does not depend on how busy the machine is.
namespace AllocationCount {
std::int64_t made();
} // namespace AllocationCount
