#include "engine/base/Memory.h"

#include <malloc.h>

namespace engine {

namespace {
// A block this large or larger is mapped by itself. Fixing the threshold also keeps glibc from raising it to the
// size of every large block freed (up to 32 MiB), after which pictures would be carved out of the heap again.
constexpr int kOwnPagesFrom = 128 * 1024;
// Free space at the heap's top goes back to the system once it is this large. The GL driver takes and frees blocks
// of about 64 KiB at the heap's top with a frame's draws, a few hundred kilobytes a frame. Given back at every free,
// each frame moved the heap's end up and down and faulted the same pages in again, at a cost that hung on where
// other blocks happened to lie: a few more glyphs made ready ahead doubled the median frame. A frame's churn stays
// well under this; what a departed screen freed goes back once the next one settles (releaseFreeMemory).
constexpr int kTopKeptUpTo = 4 * 1024 * 1024;
}  // namespace

void tuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
    mallopt(M_TRIM_THRESHOLD, kTopKeptUpTo);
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
