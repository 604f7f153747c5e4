/*
 * Runs actions on scene nodes and steps time with frames(), checking state at frame counts worked
 * out by hand. Sixty frames make one second, so a duration times 60 gives the frame on which an
 * action must end. Some tests also look one frame earlier, to catch an early finish.
 */
#include "EngineFixture.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/Eases.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"

using namespace engine;

using ActionTest = EngineTest;

TEST_F(ActionTest, EasedMoveEndsExactlyOnItsTarget) {
    struct Case {
        const char* name;
        ActionInterval* (*make)(ActionInterval*);
    };
    const Case cases[] = {
        {"bounce out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }},
        {"back out", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }},
        {"back in-out", [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); }},
        {"rate in-out", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3); }},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        // Neither start nor target has an exact float form, so adding the full distance to the
        // start could round to a point beside the target.
        node->setPosition(Point(0.1f, 13.7f));
        scene->addChild(node);
        const Point target(311.3f, -47.9f);
        node->runAction(c.make(MoveTo::create(0.4f, target)));
        frames(23);
        EXPECT_EQ(node->numberOfRunningActions(), 1u) << c.name;
        frames(1);  // 24 frames = 0.4 s
        EXPECT_EQ(node->getPosition(), target) << c.name;
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.name;
        node->removeFromParent();
    }
}

TEST_F(ActionTest, SequenceRunsItsCallOnceAtTheRightFrame) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // The delay takes frames 1 to 30, and the spawn lasts as long as its longer child, the fade,
    // up to frame 60. The move is over by frame 45, so x is already 10 at frame 59.
    node->runAction(Sequence::create(DelayTime::create(0.5f),
                                     Spawn::create(MoveBy::create(0.25f, Point(10, 0)), FadeTo::create(0.5f, 0)),
                                     CallFunc::create([&calls](Node*) { ++calls; })));
    frames(59);  // 0.5 + 0.5 s = 60 frames
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, RepeatForeverNeverEndsAndKeepsItsPeriod) {
    Node* node = Node::create();
    scene->addChild(node);
    Action* spin = node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    frames(60 * 20);
    EXPECT_FALSE(spin->isDone());
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 0.0f, 0.01f);  // 40 rounds of 90 degrees
}

TEST_F(ActionTest, RepeatAndInstantActionsCountExactly) {
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // Five rounds of 0.1 s take about 30 frames; the rest of the 600 would expose a sixth call.
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls](Node*) { ++calls; })), 5));
    frames(600);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, CallbackThatRemovesItsNodeFinishesSafely) {
    Node* node = Node::create();
    scene->addChild(node);
    bool after = false;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&after](Node*) { after = true; })));
    frames(30);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // clean-up stopped the rest of the sequence
}

TEST_F(ActionTest, RemovingWithCleanupStopsActionsAndTimers) {
    struct Ticker : Node {
        int ticks = 0;
        void tick(float) { ++ticks; }
        bool init() override { return true; }
    };
    auto* node = createAutoreleased<Ticker>();
    // Keeps the node alive after it leaves the scene, so its state can still be read; the final
    // release balances this.
    node->retain();
    scene->addChild(node);
    node->schedule(schedule_selector(Ticker::tick), 0.1f);
    node->runAction(MoveBy::create(1, Point(100, 0)));
    // 30 frames are 0.5 s: five timer periods, but only half of the move, so both are still active
    // when the node is removed.
    frames(30);
    EXPECT_EQ(node->ticks, 5);
    node->removeFromParentAndCleanup(true);
    frames(60);
    EXPECT_EQ(node->ticks, 5);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled(schedule_selector(Ticker::tick)));
    node->release();
}

TEST_F(ActionTest, CopyGivesAFreshActionForAnotherNode) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto* move = MoveBy::create(0.5f, Point(0, 50));
    a->runAction(move);
    // The copy is taken with a halfway, at y = 25. It must start from zero elapsed time, so 15
    // frames later b has covered half of its own 30.
    frames(15);
    b->runAction(move->copy());
    frames(15);
    EXPECT_FLOAT_EQ(a->getPositionY(), 50);
    EXPECT_FLOAT_EQ(b->getPositionY(), 25);
}
