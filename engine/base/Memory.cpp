#include "engine/base/Memory.h"

#include <malloc.h>

namespace engine {

namespace {
// A block this large or larger is mapped by itself. Fixing the threshold also keeps glibc from raising it to the
// size of every large block freed (up to 32 MiB), after which pictures would be carved out of the heap again.
constexpr int kOwnPagesFrom = 128 * 1024;
}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kOwnPagesFrom);  // free space at the heap's top goes back too
#elif defined(__BIONIC__) && defined(M_DECAY_TIME)
    mallopt(M_DECAY_TIME, 1);  // freed pages go back within a second
#endif
}

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(__BIONIC__) && defined(M_PURGE)
    mallopt(M_PURGE, 0);
#endif
}

}  // namespace engine
