/*
 * Runs the toolkit's own actions on bare nodes and checks where the nodes are after a counted
 * number of frames. A frame is 1/60 s and the first one already counts, so a one-second action
 * ends on frame 60; several checks sit right beside such a boundary. Some tests run two actions on
 * one node, where the order of the runAction calls decides which one acts last in a frame.
 */
#include <filesystem>
#include <unistd.h>

#include "engine/action/CompositeActions.h"
#include "engine/action/ActionManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/TestImages.h"
#include "toolkit/CallFuncOnce.h"
#include "toolkit/RelativeMoveFrom.h"
#include "toolkit/RelativeMoveTo.h"
#include "toolkit/RoundBy.h"
#include "toolkit/SimpleFollow.h"
#include "toolkit/SimpleFollowContours.h"
#include "toolkit/ZOrderTo.h"

using namespace engine;

namespace {
class CustomActionTest : public EngineTest {
protected:
    Node* nodeAt(const Point& position) {
        Node* node = Node::create();
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
};

// The tolerance applies to each axis by itself, not to the distance between the points.
void expectNear(const Point& actual, const Point& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}
}  // namespace

TEST_F(CustomActionTest, RelativeMoveToEndsOnTargetWhateverElseMovesTheNode) {
    Node* node = nodeAt(Point(0, 0));
    // another action pushes the node up 2 units every frame, before the relative move steps
    node->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create([](Node* n) { n->setPosition(n->getPosition() + Point(0, 2)); }), DelayTime::create(0))));
    node->runAction(RelativeMoveTo::create(1, Point(100, 0)));
    // The two halves add up to exactly 60 frames. The push never stops, so one frame more would
    // leave the node at (100, 2) with the move already over.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 2);
    EXPECT_GT(node->getPositionY(), 1);  // carries the push while under way
    frames(30);  // the last step of the move comes after the frame's push
    expectNear(node->getPosition(), Point(100, 0));
}

// The node starts on the start point itself, so its own position gives no direction yet. The way
// from start to end, straight up, has to supply it, and the move ends 100 away.
TEST_F(CustomActionTest, RelativeMoveFromStartsAlongStartToEndAndEndsAtTheDistance) {
    Node* node = nodeAt(Point(10, 10));
    node->runAction(RelativeMoveFrom::create(1, Point(10, 10), Point(10, 110)));
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4f);
    EXPECT_GT(node->getPositionY(), 10);
    frames(60);
    expectNear(node->getPosition(), Point(10, 110));
}

// One action shrinks the distance to the origin from 110 to 50 while the other turns the node by
// 90 degrees. Both hold at the end only if the move works along the node's current direction each
// frame, so the node ends near (0, 50).
TEST_F(CustomActionTest, RelativeMoveFromKeepsTheDistanceWhileRoundByTurns) {
    Node* node = nodeAt(Point(110, 0));
    node->runAction(RelativeMoveFrom::create(1, Point(0, 0), Point(50, 0)));
    node->runAction(RoundBy::create(1, Point(0, 0), 90));
    frames(61);
    EXPECT_NEAR(node->getPosition().getLength(), 50, 0.5f);
    EXPECT_GT(node->getPositionY(), 45);  // turned counter-clockwise onto the y axis
}

TEST_F(CustomActionTest, RoundByTurnsCounterClockwiseAndAFullTurnComesBack) {
    Node* node = nodeAt(Point(100, 0));
    node->runAction(RoundBy::create(2, Point(0, 0), 360));
    frames(30);  // a quarter of the way
    expectNear(node->getPosition(), Point(0, 100), 0.05f);
    frames(91);
    expectNear(node->getPosition(), Point(100, 0), 0.05f);
}

// The frame counts add up to 19, 21, 41 and 71. At frame 19 the value is 3 * 19 / 60 = 0.95, which
// must still give 0, where rounding to the nearest would give 1.
TEST_F(CustomActionTest, ZOrderToTruncatesTowardZero) {
    Node* node = nodeAt(Point());
    node->runAction(ZOrderTo::create(1, 3));
    struct Step {
        int frames, zOrder;
    } steps[] = {{19, 0}, {2, 1}, {20, 2}, {30, 3}};  // 3 * t passes 1 after frame 20 and 2 after frame 40
    for (const Step& step : steps) {
        frames(step.frames);
        EXPECT_EQ(node->getZOrder(), step.zOrder);
    }
}

TEST_F(CustomActionTest, CallFuncOnceInsideARepeatCallsOnce) {
    int calls = 0;
    Node* node = nodeAt(Point());
    auto* once = CallFuncOnce::create(CallFunc::create([&calls](Node*) { ++calls; }));
    node->runAction(RepeatForever::create(Sequence::create(once, DelayTime::create(0.1f))));
    // One second holds about ten rounds of 0.1 s, so a plain call would have counted far more than
    // one.
    frames(60);
    EXPECT_EQ(calls, 1);

    node->runAction(once->copy());  // a copy wraps the same call but has not called yet
    frames(1);
    EXPECT_EQ(calls, 2);
}

TEST_F(CustomActionTest, CopiesStartFreshAndFollowersCopyNothing) {
    Node* a = nodeAt(Point(0, 0));
    auto* move = RelativeMoveTo::create(0.5f, Point(60, 0));
    RelativeMoveTo* copy = move->copy();
    // The copy is not run until 40 frames later, and frames drain the pool. The test therefore
    // holds a reference until b runs the copy and can release it straight after.
    copy->retain();
    a->runAction(move);
    frames(40);
    Node* b = nodeAt(Point(0, 0));
    b->runAction(copy);
    copy->release();
    frames(31);
    EXPECT_NEAR(b->getPositionX(), 60, 0.01f);

    Node* leader = nodeAt(Point(5, 5));
    auto* follow = SimpleFollow::create(leader);
    follow->setTag(7);
    // The copy keeps the tag but not the followed node, so it counts as done from the start.
    SimpleFollow* followCopy = follow->copy();
    EXPECT_EQ(followCopy->getTag(), 7);
    EXPECT_TRUE(followCopy->isDone());
    EXPECT_TRUE(SimpleFollowContours::create(scene, nullptr, 0, 0, 0)->copy()->isDone());
}

TEST_F(CustomActionTest, SimpleFollowTracksUntilTheFollowedNodeLeaves) {
    Node* leader = nodeAt(Point(5, 5));
    Node* follower = nodeAt(Point());
    follower->runAction(SimpleFollow::create(leader));
    leader->setPosition(40, 50);
    frames(1);
    EXPECT_EQ(follower->getPosition(), Point(40, 50));
    // Leaving the parent ends the follow: on the next frame the action must drop out of the
    // follower's action manager.
    leader->removeFromParentAndCleanup(true);
    frames(1);
    EXPECT_EQ(follower->getActionManager()->numberOfRunningActionsInTarget(follower), 0u);
}

TEST_F(CustomActionTest, ContoursCopyEveryIntervalAndOnEveryJump) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("tova-contours-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    writeRedPng(dir / "prop.png");
    Sprite* prop = Sprite::create((dir / "prop.png").string());
    ASSERT_NE(prop, nullptr);
    prop->setPosition(100, 100);
    prop->setRotation(30);
    scene->addChild(prop, 5);
    Node* trail = nodeAt(Point());
    trail->runAction(SimpleFollowContours::create(scene, prop, 0.05f, 100, 0.4f));

    // Leaves out the prop and the trail node, so it holds only while both are in the scene. After
    // the prop is removed the unsigned result would wrap, which is why the last check counts the
    // children directly.
    auto copies = [&] { return scene->getChildrenCount() - 2; };
    frames(2);  // 1/30 s, standing still: no copy yet
    EXPECT_EQ(copies(), 0u);
    frames(1);
    EXPECT_EQ(copies(), 1u);
    prop->setPosition(100, 250);  // a jump of 150 copies at once
    frames(1);
    ASSERT_EQ(copies(), 2u);
    Sprite* copy = nullptr;
    // The trail node is no Sprite and the prop is skipped, so the loop ends with the last copy in
    // the list.
    for (Node* child : scene->getChildren())
        if (child != prop && dynamic_cast<Sprite*>(child)) copy = static_cast<Sprite*>(child);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getZOrder(), 4);  // just below the traced sprite
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_LE(copy->getOpacity(), 127);

    prop->removeFromParentAndCleanup(true);
    // Thirty frames are 0.5 s, longer than the fade of 0.4 s; the one child left is the trail
    // node.
    frames(30);  // the trail stops and its copies fade out and remove themselves
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    std::filesystem::remove_all(dir);
}
