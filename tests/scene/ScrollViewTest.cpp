#include <gtest/gtest.h>

#include "engine/core/TouchDispatcher.h"
#include "engine/scene/ScrollView.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingRenderer.h"

using namespace engine;

namespace {
// A 400 x 300 view at (100, 100) onto a 400 x 1000 strip.
class ScrollViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view = ScrollView::create(Size(400, 300));
        view->setPosition(Point(100, 100));
        view->setContentSize(Size(400, 1000));
        scene->addChild(view);
    }
    TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    Point offset() const { return view->getContentOffset(); }
    // A drag in steps of one frame each, released at the end.
    void drag(Point from, Point by, int steps) {
        touches()->touchBegan(0, from);
        for (int i = 1; i <= steps; ++i) {
            touches()->touchMoved(0, from + by * (static_cast<float>(i) / steps));
            frames(1);
        }
        touches()->touchEnded(0, from + by);
    }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, PullTypeChoosesWhichEndShowsFirst) {
    EXPECT_EQ(offset(), Point(0, -700));  // type 0: the container's top at the view's top
    view->setContentSize(Size(400, 1200));
    EXPECT_EQ(offset(), Point(0, -900));  // the top stays in place as the strip grows

    view->setPullType(1);
    EXPECT_EQ(offset(), Point(0, 0));  // type 1: the container's bottom at the view's bottom
    view->setContentSize(Size(400, 1500));
    EXPECT_EQ(offset(), Point(0, 0));
    EXPECT_EQ(view->minContainerOffset(), Point(0, -1200));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));

    view->setContentSize(Size(400, 100));  // shorter than the view: sits at its pull type's end
    EXPECT_EQ(view->minContainerOffset(), Point(0, 0));
    view->setPullType(0);
    EXPECT_EQ(offset(), Point(0, 200));
    EXPECT_EQ(view->minContainerOffset(), view->maxContainerOffset());
}

TEST_F(ScrollViewTest, DragMovesTheContainerWithTheFinger) {
    view->setDirection(ScrollViewDirection::Vertical);
    touches()->touchBegan(0, Point(300, 200));
    EXPECT_TRUE(view->isDragging());
    touches()->touchMoved(0, Point(302, 204));  // under the threshold: still a tap
    EXPECT_EQ(offset(), Point(0, -700));
    touches()->touchMoved(0, Point(330, 300));
    EXPECT_EQ(offset(), Point(0, -600));  // vertical only, the whole travel
    touches()->touchMoved(0, Point(330, 350));
    EXPECT_EQ(offset(), Point(0, -550));
    touches()->touchesCancelled({{0, Point(330, 350)}});
}

TEST_F(ScrollViewTest, ReleaseGlidesOnAndComesToRestInsideTheBounds) {
    view->setDirection(ScrollViewDirection::Vertical);
    drag(Point(300, 150), Point(0, 150), 5);  // 30 units a frame upward
    float released = offset().y;
    EXPECT_FLOAT_EQ(released, -550);
    frames(3);
    EXPECT_GT(offset().y, released);  // still moving
    EXPECT_TRUE(view->isDecelerating());
    frames(240);
    EXPECT_FALSE(view->isDecelerating());
    float rest = offset().y;
    EXPECT_GE(rest, -700);
    EXPECT_LE(rest, 0);
    frames(10);
    EXPECT_EQ(offset().y, rest);

    // a drag that rests before the finger lifts stops where it is
    view->setContentOffset(Point(0, -300));
    touches()->touchBegan(0, Point(300, 250));
    touches()->touchMoved(0, Point(300, 200));
    frames(10);
    float held = offset().y;
    EXPECT_EQ(held, -350);
    touches()->touchEnded(0, Point(300, 200));
    frames(30);
    EXPECT_EQ(offset().y, held);
}

TEST_F(ScrollViewTest, DragPastTheEdgeBouncesBack) {
    view->setPullType(1);  // at the bottom end already: dragging up pulls past it
    drag(Point(300, 150), Point(0, 100), 10);
    EXPECT_GT(offset().y, 0);
    frames(60);
    EXPECT_EQ(offset(), Point(0, 0));

    view->setBounceable(false);
    drag(Point(300, 150), Point(0, 100), 10);
    EXPECT_EQ(offset(), Point(0, 0));
}

TEST_F(ScrollViewTest, TouchOutsideTheViewIsNotClaimed) {
    touches()->touchBegan(0, Point(50, 50));
    EXPECT_FALSE(view->isDragging());
    touches()->touchEnded(0, Point(50, 50));
    view->setVisible(false);
    touches()->touchBegan(0, Point(300, 200));
    EXPECT_FALSE(view->isDragging());
    touches()->touchEnded(0, Point(300, 200));
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesAfterItsDuration) {
    view->setContentOffsetInDuration(Point(0, -100), 0.5f);
    frames(15);
    EXPECT_GT(offset().y, -700);
    EXPECT_LT(offset().y, -100);
    frames(20);
    EXPECT_EQ(offset(), Point(0, -100));
    view->setContentOffset(Point(0, -300), false);
    EXPECT_EQ(offset(), Point(0, -300));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
    Node* child = Node::create();
    view->addChild(child, 3, 9);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(9), child);
}

TEST_F(ScrollViewTest, DrawsItsContentClippedToTheView) {
    // A node that notes how many clip rectangles are pushed while it draws.
    struct ClipProbe : Node {
        void draw(Renderer* renderer) override { depth = renderer->clipDepth(); }
        size_t depth = 99;
    };
    auto* probe = new ClipProbe();
    probe->autorelease();
    probe->setPosition(Point(10, 800));  // in the part of the strip the view shows
    view->addChild(probe);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    frames(1);
    EXPECT_EQ(probe->depth, 1u);
    EXPECT_EQ(view->getViewRect(), Rect(100, 100, 400, 300));
    view->setClippingToBounds(false);
    frames(1);
    EXPECT_EQ(probe->depth, 0u);
    director()->setRenderer(nullptr);
}

// Only the container's children that meet the view are visited: one wholly off screen is skipped, one whose own
// box is off screen but whose child reaches in is drawn, and a node that may draw outside its box always is.
TEST_F(ScrollViewTest, VisitsOnlyWhatMeetsTheView) {
    struct DrawProbe : Node {
        void draw(Renderer*) override { ++draws; }
        bool drawsInsideBox() const override { return bounded; }
        int draws = 0;
        bool bounded = true;
    };
    auto probe = [](Point at, Size size) {
        auto* node = new DrawProbe();
        node->autorelease();
        node->setContentSize(size);
        node->setPosition(at);
        return node;
    };
    view->setPullType(1);  // the container's bottom at the view's bottom: the view shows y 0 to 300 of it
    DrawProbe* inside = probe(Point(10, 10), Size(50, 50));
    DrawProbe* below = probe(Point(10, 600), Size(50, 50));
    DrawProbe* reaching = probe(Point(10, 600), Size(50, 50));
    DrawProbe* reachingChild = probe(Point(0, -550), Size(20, 20));  // at y 50 of the container
    reaching->addChild(reachingChild);
    DrawProbe* unbounded = probe(Point(10, 800), Size(1, 1));
    unbounded->bounded = false;
    for (Node* node : {static_cast<Node*>(inside), static_cast<Node*>(below), static_cast<Node*>(reaching),
                       static_cast<Node*>(unbounded)})
        view->addChild(node);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    frames(1);
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(below->draws, 0);
    EXPECT_EQ(reaching->draws, 1);
    EXPECT_EQ(reachingChild->draws, 1);
    EXPECT_EQ(unbounded->draws, 1);

    view->setContentOffset(Point(0, -550));  // now y 550 to 850 shows
    frames(1);
    EXPECT_EQ(inside->draws, 1);
    EXPECT_EQ(below->draws, 1);
    EXPECT_EQ(reachingChild->draws, 2);

    view->setClippingToBounds(false);  // nothing is cut away, so nothing is left out
    frames(1);
    EXPECT_EQ(inside->draws, 2);
    director()->setRenderer(nullptr);
}

}  // namespace
