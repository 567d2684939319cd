#pragma once

// How the process's heap hands memory back. glibc raises its threshold for mapping a block of its
// own each time such a block is freed, so after the first large answer every later one of that
// size is carved from an arena, and an arena keeps the pages of what was freed in it. A hostile
// device sending answers at their bounds, on several threads at once, left the process resident
// far above what it held. With a fixed threshold, every block of a megabyte or more is mapped on
// its own and given back when freed.
namespace HeapPolicy {

inline constexpr int ownMappingFrom = 1024 * 1024;

// Called once, before the first device connects.
void install();

} // namespace HeapPolicy
