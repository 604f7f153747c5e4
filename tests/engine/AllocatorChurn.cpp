// Frames of the GL driver's blocks, taken and freed at the heap's top frame after frame, under the allocator settings
// the player runs with; then the screen settling. Prints "grew G of F frames, released R bytes": in how many frames
// after the first the blocks had to move the heap's end up again, and how far releaseFreeMemory brought it down.
// Built without the sanitizers, whose allocator would stand in for the C library's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Memory.h"

int main() {
    engine::tuneAllocator();
    constexpr int kFrames = 60, kBlocks = 8;
    constexpr size_t kBlockBytes = 64 * 1024;  // under the size that gets pages of its own
    void* blocks[kBlocks];
    int grew = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        char* end = static_cast<char*>(sbrk(0));
        for (void*& block : blocks) {
            block = std::malloc(kBlockBytes);
            if (!block) return 1;
            std::memset(block, frame, kBlockBytes);  // drawn into, as the driver's are
        }
        if (frame > 0 && static_cast<char*>(sbrk(0)) > end) ++grew;
        for (void* block : blocks) std::free(block);
    }
    char* settled = static_cast<char*>(sbrk(0));
    engine::releaseFreeMemory();
    long released = static_cast<long>(settled - static_cast<char*>(sbrk(0)));
    std::printf("grew %d of %d frames, released %ld bytes\n", grew, kFrames - 1, released);
    return 0;
}
