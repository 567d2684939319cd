#pragma once

// How the process's heap hands memory back. glibc raises its threshold for mapping a block of its
// own each time such a block is freed, and with it the free room it keeps at an arena's top, so
// after the first large answer every later one of that size is carved from an arena, which keeps
// its pages once it is freed. A hostile device sending answers at their bounds, on several
// threads at once, left the process resident far above what it held. With fixed thresholds a
// block of a megabyte or more that an arena cannot give from its free room is mapped on its own,
// and an arena gives back what is free at its top past two megabytes.
namespace HeapPolicy {

inline constexpr int ownMappingFrom = 1024 * 1024;
inline constexpr int keptAtTop = 2 * ownMappingFrom;

// Called once, before the first device connects.
void install();

} // namespace HeapPolicy
