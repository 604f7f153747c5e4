/*
 * Covers the reference counting rules of Object: when an autoreleased object dies, and what a copy
 * takes over.
 */
#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"

using namespace engine;

namespace {
struct Tracked : Object {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() { return true; }
};
}  // namespace

TEST(ObjectModel, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    Tracked::alive = 0;
    Tracked* loose = createAutoreleased<Tracked>();
    Tracked* kept = createAutoreleased<Tracked>();
    Array* holder = Array::create();
    holder->retain();
    holder->addObject(kept);
    EXPECT_EQ(Tracked::alive, 2);
    // Drops one reference each: loose falls to zero, while kept retains the array's and the array
    // the one taken above.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(Tracked::alive, 1);  // the loose one is gone, the array's element stays
    EXPECT_EQ(kept->retainCount(), 1u);
    (void)loose;
    holder->release();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(ObjectModel, CopyIsANewObjectWithItsOwnCount) {
    Tracked original;
    original.retain();
    Tracked copy(original);
    EXPECT_EQ(copy.retainCount(), 1u);
    EXPECT_NE(copy.objectId(), original.objectId());
    // Brings the count back from 2 to 1; the object is on the stack and must not reach zero here.
    original.release();
}
