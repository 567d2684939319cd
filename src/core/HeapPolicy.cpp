#include "HeapPolicy.h"

#include <malloc.h>

void HeapPolicy::install()
{
    // Setting either threshold also stops glibc from moving them.
    ::mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
    ::mallopt(M_TRIM_THRESHOLD, keptAtTop);
}
