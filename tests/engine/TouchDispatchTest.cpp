/*
 * Checks who receives a touch, in which order, and what happens when layers come or go in the
 * middle of a dispatch. Each layer writes its name and the event to one shared log, so the order
 * of delivery can be compared as a list. Touches are handed straight to the dispatcher. A last
 * case covers the keypad dispatcher, which has no priorities or claiming in play.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {
// A targeted delegate that claims every touch and records what it saw.
struct Recorder : Layer {
    std::string name;
    // Must be set before the first touch, since the handlers write through it unchecked; modal()
    // does so.
    std::vector<std::string>* log = nullptr;
    // Lets a case change the scene from inside touchBegan, while the dispatcher is still going
    // through its delegates.
    std::function<void()> onBegan;
    bool init() override { return Layer::init(); }
    bool touchBegan(Touch*) override {
        log->push_back(name + ":began");
        if (onBegan) onBegan();
        // Claiming the touch is what entitles the layer to the matching touchEnded.
        return true;
    }
    void touchEnded(Touch*) override { log->push_back(name + ":ended"); }
};

class TouchDispatchTest : public EngineTest {
protected:
    // Adds a layer that claims touches one by one and swallows them unless told otherwise. A lower
    // priority number is served earlier.
    Recorder* modal(const std::string& name, int priority) {
        auto* layer = createAutoreleased<Recorder>();
        layer->name = name;
        layer->log = &log;
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        return layer;
    }
    void tap(const Point& at = Point(100, 100)) {
        // Both calls use id 1, which ties the end of the touch to its beginning.
        dispatcher()->touchBegan(1, at);
        dispatcher()->touchEnded(1, at);
    }
    static TouchDispatcher* dispatcher() { return director()->getTouchDispatcher(); }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(TouchDispatchTest, NewerModalAtSamePriorityGetsTheTouchFirstAndSwallowsIt) {
    modal("first", -129);
    modal("second", -129);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "second:ended"}));
}

TEST_F(TouchDispatchTest, LayerBelowADialogGetsNothing) {
    // The layers are asked in the order -129, -128, 10. The dialog claims and swallows the touch,
    // so neither of the others hears of it.
    modal("dialog", -129);
    modal("layer", -128);
    modal("menu", 10);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog:began", "dialog:ended"}));
}

TEST_F(TouchDispatchTest, NonSwallowingClaimerLetsTheTouchGoOn) {
    Recorder* top = modal("top", -129);
    top->setSwallowsTouches(false);
    modal("below", 0);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "below:began", "top:ended", "below:ended"}));
}

TEST_F(TouchDispatchTest, DelegateRemovedDuringADispatchIsGoneAfterIt) {
    Recorder* top = modal("top", -129);
    top->setSwallowsTouches(false);
    Recorder* below = modal("below", 0);
    top->onBegan = [below] { below->removeFromParent(); };
    // Removal from the parent drops the scene's reference, so the case keeps its own until the log
    // has been checked.
    below->retain();
    tap();
    // the removal waits for the dispatch to end; the removed layer then hears nothing more
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "below:began", "top:ended"}));
    log.clear();
    top->onBegan = nullptr;
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:ended"}));
    below->release();
}

TEST_F(TouchDispatchTest, DelegateAddedDuringADispatchWaitsForTheNextTouch) {
    Recorder* top = modal("top", -129);
    top->setSwallowsTouches(false);
    top->onBegan = [this, top] {
        top->onBegan = nullptr;
        modal("late", -200);
    };
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:ended"}));
    log.clear();
    tap();
    // At -200 the new layer now comes before top at -129, though it missed the touch during which
    // it was added.
    EXPECT_EQ(log.front(), "late:began");
}

TEST_F(TouchDispatchTest, BackAndMenuKeysReachEveryKeypadDelegate) {
    struct Keys : KeypadDelegate {
        int back = 0, menu = 0;
        void keyBackClicked() override { ++back; }
        void keyMenuClicked() override { ++menu; }
    } a, b;
    KeypadDispatcher* keypad = director()->getKeypadDispatcher();
    keypad->addDelegate(&a);
    keypad->addDelegate(&b);
    keypad->dispatchKeypadEvent(KeypadEvent::Back);
    keypad->dispatchKeypadEvent(KeypadEvent::Menu);
    // Both delegates live on the stack, so the dispatcher must let go of them before this case
    // returns.
    keypad->removeDelegate(&a);
    keypad->removeDelegate(&b);
    EXPECT_EQ(a.back + b.back, 2);
    EXPECT_EQ(a.menu + b.menu, 2);
}
