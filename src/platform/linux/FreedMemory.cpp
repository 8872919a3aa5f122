#include "platform/linux/FreedMemory.h"

#include <malloc.h>

namespace FreedMemory {

void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    // A fixed threshold also ends the heap's habit of raising it after each large block it frees.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
#endif
}

} // namespace FreedMemory
