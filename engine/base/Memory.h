#pragma once

namespace engine {

// The C allocator's behaviour for a game's pattern of use: pictures and decode buffers of megabytes come and go with
// every screen, among many small long-lived blocks. Left to itself the allocator keeps the pages of a freed large
// block for the next one (and the heap grows around the small blocks in between), so that a long game's resident
// memory only grows. Large blocks get their own pages, given back to the system when they are freed.
void tuneAllocator();
// Gives the pages of freed memory back to the system (after a screen went and its blocks were freed). Costs a walk
// of the allocator's free lists: not for a frame that has its own work to do.
void releaseFreeMemory();

}  // namespace engine
