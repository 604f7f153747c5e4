/*
 * Checks the toolkit's animation helpers by what they do to the node tree. A test builds a parent,
 * calls a helper, runs the action it returns and steps the test clock, looking at the parent's
 * children midway and again after the effect should have cleaned up. Several actions are run on
 * the scene although they change nodes elsewhere, so they must carry their own targets. Frame
 * counts are tied to durations at 1/60 s a frame, so changing an effect's timing means recounting
 * the frames around it.
 */
#include <cmath>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/AnimationUtil.h"
#include "toolkit/BoundAction.h"
#include "toolkit/Line.h"

using namespace engine;

namespace {
class AnimationUtilTest : public ToolkitTest {};

// The nodes get no parent and carry nothing but a position. Their order in the array is the order
// of the list, which matters where the helper treats them as a path.
Array* nodesAt(std::initializer_list<Point> positions) {
    Array* nodes = Array::create();
    for (const Point& p : positions) {
        Node* node = Node::create();
        node->setPosition(p);
        nodes->addObject(node);
    }
    return nodes;
}
}  // namespace

// The action is run on the scene, while the sprite sits under parent, so the scale and the picture
// can only change if the action keeps its own sprite. Of the 0.21 s, 0.2 s are pictures, which
// leaves 0.01 s for the scale step.
TEST_F(AnimationUtilTest, FrameAnimationPlaysOnItsOwnSpriteWhateverNodeRunsIt) {
    Node* parent = nodeAt(0, 0);
    FiniteTimeAction* action = AnimationUtil::createFrameAnimation(parent, 5, Point(30, 40), 223);
    ASSERT_NE(action, nullptr);
    auto* sprite = dynamic_cast<Sprite*>(parent->getChildByTag(223));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getZOrder(), 1000);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.21f);  // the scale step and two pictures of 0.1 s

    scene->runAction(action);
    // Three frames are 0.05 s: past the scale step and still within the first picture. The twelve
    // after them reach 0.25 s, beyond the end at 0.21 s.
    frames(3);
    EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
    EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(20, 10));
    frames(12);
    EXPECT_EQ(parent->getChildByTag(223), nullptr);  // removed itself after the effect
}

TEST_F(AnimationUtilTest, ClearAnimationDrawsAtMostFiveRaysAlongThePlainSlope) {
    Node* parent = nodeAt(0, 0);
    // Without targets there is no action, and the parent must not be left with a stray brush or
    // ray.
    EXPECT_EQ(AnimationUtil::createClearAnimation(parent, 5, Array::create()), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // right-up, left-up (the slope's angle, so it points the other way), straight up, then four more
    Array* targets = nodesAt({{200, 200}, {0, 200}, {100, 500}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
    FiniteTimeAction* action = AnimationUtil::createClearAnimation(parent, 5, targets);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 6u);  // five rays and the brush
    // The first three children are taken to be the rays of the first three targets, in order. They
    // are read only while the effect runs, because it removes them at its end.
    const auto& rays = parent->getChildren();
    // The expected angle keeps the helper's 6.28 for a full turn. From (100, 100) to (200, 200)
    // the slope is 1, which gives 45 * 6.2832 / 6.28 = 45.023 degrees; a plain 45 would miss the
    // 1e-3 tolerance.
    EXPECT_NEAR(rays[0]->getRotation(), -45 * 6.2832 / 6.28, 1e-3);
    EXPECT_NEAR(rays[1]->getRotation(), 45 * 6.2832 / 6.28, 1e-3);
    EXPECT_NEAR(rays[2]->getRotation(), -90 * 6.2832 / 6.28, 1e-3);
    EXPECT_EQ(rays[0]->getPosition(), Point(100, 100));
    EXPECT_EQ(rays[0]->getAnchorPoint(), Point(0, 0.5f));

    scene->runAction(action);
    frames(21);  // the brush has faded in and the rays are under way
    // The third target lies 400 above the ray's start at (100, 100), so its x scale is 400 / 800 =
    // 0.5.
    EXPECT_NEAR(rays[2]->getScaleX(), 400.0f / 800, 1e-4);
    frames(30);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(AnimationUtilTest, DropDownMovesOnlyWhenItMustAndJumpsOnlyWithBothCoordinates) {
    struct Case {
        Point moveTo, jumpTo;
        float duration;
    } cases[] = {
        {{50, 0}, {0, 250}, 0.3f},    // moved, no jump (x is 0)
        {{50, 0}, {300, 250}, 0.7f},  // moved and jumped
        {{10, 20}, {0, 0}, 0},        // already there: nothing but the removal
    };
    for (const Case& c : cases) {
        Node* parent = nodeAt(0, 0);
        Sprite* sprite = Sprite::create("body.png");
        sprite->setPosition(10, 20);
        scene->addChild(sprite);
        FiniteTimeAction* action = AnimationUtil::dropDownAnimation(parent, sprite, c.moveTo, c.jumpTo);
        ASSERT_NE(action, nullptr);
        EXPECT_NEAR(action->getDuration(), c.duration, 1e-5) << c.jumpTo.x;
        EXPECT_FALSE(sprite->isVisible());
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        // The action removes the copy from its parent; this reference keeps it alive so that its
        // last position can still be read.
        Ref<Node> copy(parent->getChildren()[0]);
        EXPECT_EQ(copy->getPosition(), Point(10, 20));
        scene->runAction(action);
        // Fifty frames are 0.83 s, enough for the longest case of 0.7 s.
        frames(50);
        EXPECT_EQ(copy->getParent(), nullptr);
        if (c.jumpTo.x == 0) EXPECT_EQ(copy->getPosition(), c.moveTo);
        EXPECT_FALSE(sprite->isVisible());  // left hidden for the caller
    }
}

TEST_F(AnimationUtilTest, ParticleStepAddsItsSystemOnceEvenWhenRepeated) {
    Node* parent = nodeAt(0, 0);
    FiniteTimeAction* add = AnimationUtil::showPartical(parent, "star.plist");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);  // not before it runs
    // The delay gives each round a length, so the three rounds spread over about 0.06 s instead of
    // running in a single frame.
    scene->runAction(Repeat::create(Sequence::create(add, DelayTime::create(0.02f)), 3));
    frames(2);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    auto* system = dynamic_cast<ParticleSystem*>(parent->getChildren()[0]);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getZOrder(), 1002);
    EXPECT_TRUE(system->isAutoRemoveOnFinish());
    frames(30);
    EXPECT_EQ(parent->getChildrenCount(), 0u);  // finished and gone
    EXPECT_EQ(AnimationUtil::showPartical(parent, "missing.plist"), nullptr);

    AnimationUtil::showFireflies(parent);  // runs at once
    frames(1);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// Kind 1 takes the text for seconds, while 0 and 2 share the one for steps. The label starts at
// scale 0 in the middle of the node: half of 100 x 60 is (50, 30).
TEST_F(AnimationUtilTest, LabelMagicFormatsTheAmountIntoTheCataloguesText) {
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{1, "+5秒"}, {0, "+5步"}, {2, "+5步"}};
    for (const Case& c : cases) {
        Node* node = nodeAt(0, 0);
        node->setContentSize(Size(100, 60));
        FiniteTimeAction* action = AnimationUtil::showLabelMagic(node, 5, c.kind);
        ASSERT_NE(action, nullptr);
        auto* label = dynamic_cast<Label*>(node->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getPosition(), Point(50, 30));
        EXPECT_EQ(label->getScale(), 0);
        node->runAction(action);
        frames(60);
        EXPECT_EQ(node->getChildrenCount(), 0u);
    }
    // a replaced catalogue whose text asks for more than one integer is shown as it stands
    write("prompt_zhs.xml", R"(<resources><string name="lbl_add_step">%s%n</string></resources>)");
    // Loads the catalogue again after the write, so the next label uses the new text. In printf
    // both %s and %n expect pointers, so the integer 5 must not be formatted into it.
    ResourceMgr::init();
    Node* node = nodeAt(0, 0);
    AnimationUtil::showLabelMagic(node, 5, 0);
    EXPECT_EQ(dynamic_cast<Label*>(node->getChildren()[0])->getString(), "%s%n");
}

TEST_F(AnimationUtilTest, PropMagicLeavesATrailWhileItFlies) {
    Node* board = nodeAt(0, 0);
    board->setContentSize(Size(400, 600));
    FiniteTimeAction* action = AnimationUtil::showPropMagic(board);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(board->getChildrenCount(), 2u);  // the streak and the prop, hidden
    scene->runAction(action);
    frames(36);  // turned, now flying
    bool trail = false;
    // The trail is recognised by its z-order of 999, since the number of its pieces depends on the
    // frame.
    for (Node* child : board->getChildren()) trail = trail || child->getZOrder() == 999;
    EXPECT_TRUE(trail);
    frames(60);
    EXPECT_EQ(board->getChildrenCount(), 0u);
}

// A line sits at the second point and is turned by 90 degrees only when both points have the same
// height. An existing child with the same tag goes first, so two calls with tag 12 leave one line
// beside the untagged node.
TEST_F(AnimationUtilTest, HintLinesReplaceTheirTagAndTakeTheirColoursParticles) {
    Node* parent = nodeAt(0, 0);
    Node* untagged = Node::create();
    parent->addChild(untagged);
    AnimationUtil::createLine(parent, 12, Point(0, 5), Point(40, 5), 0);
    AnimationUtil::createLine(parent, 12, Point(0, 5), Point(40, 9), 1);
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    Node* line = parent->getChildByTag(12);
    EXPECT_EQ(line->getPosition(), Point(40, 9));
    EXPECT_EQ(line->getRotation(), 0);  // from and to at different heights
    EXPECT_FLOAT_EQ(line->getScaleX(), 0.6f);
    EXPECT_EQ(line->getAnchorPoint(), Point(0.5f, 0));
    AnimationUtil::createLine(parent, 12, Point(0, 5), Point(40, 5), 7);  // only removes
    EXPECT_EQ(parent->getChildByTag(12), nullptr);
    // With the invalid tag nothing may be removed: a lookup by it could otherwise hit nodes that
    // were never given a tag, such as untagged.
    AnimationUtil::createLine(parent, kNodeTagInvalid, Point(0, 5), Point(40, 5), 0);
    EXPECT_EQ(untagged->getParent(), parent);
    EXPECT_EQ(parent->getChildren().back()->getRotation(), 90);  // a horizontal hint
}

TEST_F(AnimationUtilTest, LinePlaysEachStraightStepTwiceThenCallsItsHandlerOnce) {
    Node* parent = nodeAt(0, 0);
    Line::create(parent, 5, nodesAt({{0, 0}}), 42);
    frames(1);
    ASSERT_EQ(script.menuEvents.size(), 1u);  // one node: nothing to play
    EXPECT_EQ(script.menuEvents[0].handler, 42);

    script.menuEvents.clear();
    // Four nodes make three steps, each with a sprite at its midpoint: (0, 0) to (0, 100) gives
    // (0, 50), and (0, 100) to (-60, 100) gives (-30, 100).
    Line::create(parent, 5, nodesAt({{0, 0}, {0, 100}, {-60, 100}, {10, 10}}), 43);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    const auto& sprites = parent->getChildren();
    EXPECT_EQ(sprites[0]->getRotation(), -90);
    EXPECT_EQ(sprites[0]->getPosition(), Point(0, 50));
    EXPECT_EQ(sprites[1]->getRotation(), 180);
    EXPECT_EQ(sprites[1]->getPosition(), Point(-30, 100));
    EXPECT_EQ(sprites[2]->getPosition(), Point(0, 0));  // a diagonal step stays at the origin
    // Two plays of 0.2 s end at 0.4 s. Twenty frames (0.33 s) are too few and thirty (0.5 s)
    // enough, which also shows that the steps play together, not one after another.
    frames(20);
    EXPECT_TRUE(script.menuEvents.empty());  // each step plays its 0.2 s effect twice
    frames(10);
    ASSERT_EQ(script.menuEvents.size(), 1u);
    EXPECT_EQ(script.menuEvents[0].handler, 43);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    frames(60);
    EXPECT_EQ(script.menuEvents.size(), 1u);
}

TEST_F(AnimationUtilTest, BoundActionCopiesRunOnTheSameNode) {
    Node* bound = nodeAt(0, 0);
    FiniteTimeAction* move = BoundAction::create(bound, MoveBy::create(0.1f, Point(10, 0)));
    // The original and its copy each move bound by 10, which makes 20 after 0.2 s. A copy that
    // lost its node would move the scene, the node running the sequence, instead.
    scene->runAction(Sequence::create(move, static_cast<FiniteTimeAction*>(move->copy())));
    frames(15);
    EXPECT_NEAR(bound->getPositionX(), 20, 1e-3);
    EXPECT_EQ(scene->getPosition(), Point(0, 0));
}
