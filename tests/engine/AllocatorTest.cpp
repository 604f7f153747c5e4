#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The allocator settings at work in a program of their own (allocator_churn: the sanitizers of this test's build
// bring an allocator of their own).
std::string runChurn() {
    std::string output;
    FILE* pipe = popen(TOVA_ALLOCATOR_CHURN " 2>&1", "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

}  // namespace

// A frame's blocks come back to it from the heap's top, not from the system again every frame; once a screen
// settles the free space goes back.
TEST(Allocator, AFramesBlocksReuseTheHeapsTopAndGoBackOnceTheScreenSettles) {
    const std::string output = runChurn();
    int grew = -1, frames = 0;
    long released = 0;
    ASSERT_EQ(3, std::sscanf(output.c_str(), "grew %d of %d frames, released %ld bytes", &grew, &frames, &released))
        << output;
    EXPECT_EQ(0, grew) << output;
    EXPECT_GE(released, 4 * 64 * 1024) << output;  // at least half the eight blocks' pages
}
