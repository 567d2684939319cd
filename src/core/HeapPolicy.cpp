#include "HeapPolicy.h"

#include <malloc.h>

void HeapPolicy::install()
{
    // Setting the threshold also stops glibc from moving it.
    ::mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
}
