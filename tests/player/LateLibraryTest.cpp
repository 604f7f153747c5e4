/*
 * Looks up functions by name through LateLibrary in real shared libraries: from several threads at
 * once, from a library that does not exist, and from the two the player itself uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "player/LateLibrary.h"

namespace {

TEST(LateLibraryTest, OpensOnceForThreadsThatAskTogether) {
    LateLibrary library("libm.so.6");
    using Cosine = double (*)(double);
    // Sized before the threads start: each writes only its own element, and the joins come before
    // the reading, so no lock is needed here.
    std::vector<Cosine> found(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&, i] { found[i] = library.function<Cosine>("cos"); });
    for (auto& thread : threads) thread.join();
    ASSERT_NE(found[0], nullptr);
    for (Cosine cosine : found) EXPECT_EQ(cosine, found[0]);
    EXPECT_DOUBLE_EQ(found[0](0.0), 1.0);
    EXPECT_TRUE(library.error().empty());
    // An unknown name gives null even though the library is open.
    EXPECT_EQ(library.symbol("no_such_function_in_libm"), nullptr);
}

TEST(LateLibraryTest, AMissingLibraryGivesNoFunctionsAndSaysWhy) {
    LateLibrary library("libtova-no-such-library.so.9");
    EXPECT_FALSE(library.load());
    EXPECT_NE(library.error().find("libtova-no-such-library.so.9"), std::string::npos) << library.error();
    EXPECT_EQ(library.symbol("anything"), nullptr);
    EXPECT_FALSE(library.load());  // asked again, it is not tried again
}

// The player's own: what its forwarding functions open is there on the machine it was built for.
TEST(LateLibraryTest, ThePlayersLateLibrariesOpen) {
    for (LateLibrary* library : {&lateCurl(), &lateMixer()}) {
        // EXPECT rather than ASSERT, so that a failure on the first library still lets the second
        // be tried.
        EXPECT_TRUE(library->load()) << library->soname() << ": " << library->error();
    }
    EXPECT_NE(lateCurl().symbol("curl_easy_setopt"), nullptr);
    EXPECT_NE(lateMixer().symbol("Mix_OpenAudio"), nullptr);
}

}  // namespace
