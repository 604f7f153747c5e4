/*
 * Drives the scene graph on the fixture's test clock: node lifetime, child order, transforms,
 * enter and exit, timers and notifications. Nodes are created autoreleased and survive a frame
 * only if something such as a parent retains them. Scene changes and timers take effect while
 * frames are advanced, so those cases act first, run a number of frames and then look. Times are
 * therefore exact frame counts at 60 frames a second.
 */
#include "EngineFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {
struct Counted : Node {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() override { return true; }
};
}  // namespace

using SceneGraphTest = EngineTest;

TEST_F(SceneGraphTest, UnretainedNodeIsFreedAtTheEndOfTheFrameAndAChildIsNot) {
    // The counter is static and shared by the whole process, so it starts again from zero here.
    Counted::alive = 0;
    createAutoreleased<Counted>();
    scene->addChild(createAutoreleased<Counted>());
    EXPECT_EQ(Counted::alive, 2);
    // The pool is drained with the frame. The loose node loses its only reference, while the child
    // still has its parent's.
    frames(1);
    EXPECT_EQ(Counted::alive, 1);
    // The parent held the last reference, so the child is freed at once, without another frame.
    scene->removeAllChildren();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(SceneGraphTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    // With z values 1, -1 and 1, b comes first, and a precedes c because it was added earlier.
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    parent->reorderChild(a, 1);  // same z, newer arrival: moves behind c
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a}));
    parent->reorderChild(b, 5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{c, a, b}));
}

TEST_F(SceneGraphTest, BoundingBoxIncludesScaleAndRotation) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(200, 300));
    // Scaled, the node measures 200 by 100 around its anchor at (200, 300), so the box starts at
    // (200 - 100, 300 - 50) = (100, 250).
    node->setScale(2);
    Rect box = node->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 100);
    EXPECT_FLOAT_EQ(box.origin.y, 250);
    EXPECT_FLOAT_EQ(box.size.width, 200);
    node->setRotation(90);  // clockwise: width and height swap
    box = node->boundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.getMidX(), 200, 1e-3);
}

TEST_F(SceneGraphTest, SpaceConversionsRoundTripThroughParents) {
    Node* parent = Node::create();
    parent->setPosition(Point(50, 60));
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(Point(10, 10));
    child->setRotation(90);
    parent->addChild(child);
    scene->addChild(parent);
    // The point (5, 0) turns to (0, -5), moves by (10, 10) to (10, 5), is doubled to (20, 10) by
    // the parent and shifted by (50, 60) to (70, 70).
    Point world = child->convertToWorldSpace(Point(5, 0));
    EXPECT_NEAR(world.x, 70, 1e-3);  // (10,10) scaled to (20,20) + (50,60); x axis turned clockwise to -y
    EXPECT_NEAR(world.y, 70, 1e-3);
    Point back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(SceneGraphTest, EnterAndExitFollowTheRunningScene) {
    Layer* layer = Layer::create();
    Node* child = Node::create();
    child->retain();  // outlives the scene it leaves
    layer->addChild(child);
    EXPECT_FALSE(child->isRunning());
    // The scene is already running, so adding the layer starts it and its child at once; before
    // this the child had a parent but was not running.
    scene->addChild(layer);
    EXPECT_TRUE(child->isRunning());
    Scene* next = Scene::create();
    // The switch happens in the next frame, which is why one is run before the checks.
    director()->replaceScene(next);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_FALSE(child->isRunning());
    child->release();
}

TEST_F(SceneGraphTest, SchedulerHonoursIntervalRepeatAndDelay) {
    struct Ticker : Node {
        std::vector<unsigned> at;
        bool init() override { return true; }
        // Records the frame number instead of the elapsed time, so the checks need no tolerance
        // for rounding.
        void tick(float) { at.push_back(Director::shared()->getTotalFrames()); }
        void once(float) {
            unschedule(schedule_selector(Ticker::once));
            at.push_back(0);
        }
    };
    auto* node = createAutoreleased<Ticker>();
    scene->addChild(node);
    unsigned start = director()->getTotalFrames();
    node->schedule(schedule_selector(Ticker::tick), 0.5f, 2, 1.0f);  // at 1.0, then twice more each 0.5 s
    // Five seconds is well past the last expected call at 2.0 s, so a call too many would show in
    // the size.
    frames(300);
    ASSERT_EQ(node->at.size(), 3u);
    // A delay of 1.0 s ends in the 60th frame, when 59 have been counted. The repeats follow 30
    // frames apart, at 89 and 119.
    EXPECT_EQ(node->at[0] - start, 59u);  // the frame counter counts after the frame's timers
    EXPECT_EQ(node->at[1] - start, 89u);
    EXPECT_EQ(node->at[2] - start, 119u);
    node->at.clear();
    node->schedule(schedule_selector(Ticker::once), 0);
    frames(5);
    EXPECT_EQ(node->at.size(), 1u);  // unscheduled from inside its own call
}

// A callback that schedules more entries grows the list its own timer sits in; the timer that is firing must
// stay valid (under AddressSanitizer a moved timer is a use after free) and keep its own count.
TEST_F(SceneGraphTest, SchedulingFromInsideACallbackLeavesTheRunningTimerIntact) {
    struct Spawner : Node {
        int once = 0, others = 0;
        bool init() override { return true; }
        void first(float) {
            ++once;
            schedule(schedule_selector(Spawner::a), 0);
            schedule(schedule_selector(Spawner::b), 0);
            schedule(schedule_selector(Spawner::c), 0);
            schedule(schedule_selector(Spawner::d), 0);
        }
        void a(float) { ++others; }
        void b(float) { ++others; }
        void c(float) { ++others; }
        void d(float) { ++others; }
    };
    auto* node = createAutoreleased<Spawner>();
    scene->addChild(node);
    // Repeat 0 means one call and no repetition, so a to d are each scheduled a single time.
    node->schedule(schedule_selector(Spawner::first), 0, 0, 0);  // runs once
    Scheduler* scheduler = director()->getScheduler();
    int spawned = 0, parentCalls = 0;
    unsigned parent = scheduler->scheduleCallback(
        [&](float) {
            ++parentCalls;
            // Adding 32 entries in one go makes it likely that the list has to move its storage
            // while this callback is still running.
            for (int i = 0; i < 32; ++i) scheduler->scheduleCallback([&](float) { ++spawned; }, 0, false);
        },
        6, false);
    frames(600);  // 10 s: the parent fires once, at 6 s
    EXPECT_EQ(node->once, 1);
    // The first call comes in frame 1 and the four new timers start in the frame after it, leaving
    // 599 of the 600 frames for each.
    EXPECT_EQ(node->others, 4 * 599);
    EXPECT_EQ(parentCalls, 1);
    EXPECT_GT(spawned, 0);
    // The callback refers to local variables, so it is taken off the scheduler before they go out
    // of scope.
    scheduler->unscheduleCallback(parent);
    node->unscheduleAllSelectors();
}

TEST_F(SceneGraphTest, NotificationsReachObserversUntilRemoved) {
    struct Listener : Object {
        int heard = 0;
        Object* last = nullptr;
        void on(Object* object) { ++heard, last = object; }
    } listener;
    NotificationCenter* center = NotificationCenter::shared();
    center->addObserver(&listener, notification_selector(Listener::on), "event_come_to_background");
    // Of the three posts only this one counts: the second has another name and the third comes
    // after the removal.
    center->postNotification("event_come_to_background", &listener);
    center->postNotification("other");
    center->removeAllObservers(&listener);
    center->postNotification("event_come_to_background");
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(listener.last, &listener);
}
