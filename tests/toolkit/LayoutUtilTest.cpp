/*
 * Checks the layout arithmetic against numbers worked out by hand. The fixture's screen is 640 x
 * 960 in design units, and nodes are placed at known spots under a parent that is itself offset,
 * so that parent and screen coordinates cannot be confused. Edges are derived from position,
 * anchor and scaled size, and the placing functions build on the same edges. The value tests at
 * the end need no engine and use no fixture.
 */
#include "toolkit/LayoutUtil.h"

#include "engine/scene/Node.h"
#include "tests/engine/EngineFixture.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {
class LayoutUtilTest : public EngineTest {
protected:
    // A 100 x 40 node at (200, 300) inside a parent that sits at (50, 60).
    Node* placed(const Point& anchor, float scale = 1) {
        Node* parent = Node::create();
        parent->setPosition(50, 60);
        scene->addChild(parent);
        Node* node = Node::create();
        node->setContentSize(Size(100, 40));
        node->setAnchorPoint(anchor);
        node->setScale(scale);
        node->setPosition(200, 300);
        parent->addChild(node);
        return node;
    }
};
}  // namespace

// The fractions multiply the design size: 0.5 * 640 = 320 and 0.25 * 960 = 240.
TEST_F(LayoutUtilTest, ScreenFractionsFollowTheDesignSize) {
    EXPECT_EQ(LayoutUtil::pointOfScreen(0.5f, 0.25f), Point(320, 240));
    EXPECT_FLOAT_EQ(LayoutUtil::widthOfScreen(0.1f), 64);
    EXPECT_FLOAT_EQ(LayoutUtil::heightOfScreen(1), 960);
    EXPECT_EQ(LayoutUtil::rectOfScreen(1, 0.5f).size, Size(640, 480));
    engine::GLView::shared()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(LayoutUtil::heightOfScreen(1), 1136);  // nothing is cached
}

// The point is measured from the corner of the node's box, so the node's position of (200, 300)
// does not enter into it.
TEST_F(LayoutUtilTest, NodeFractionsUseTheScaledBox) {
    Node* node = placed(Point(0.5f, 0.5f), 2);
    EXPECT_EQ(LayoutUtil::pointOfNode(node, 0.5f, 0.5f), Point(100, 40));  // half of 200 x 80
    EXPECT_FLOAT_EQ(LayoutUtil::widthOfNode(node, 1), 200);
}

// An edge is the position less the anchor's share of the size. With anchor (1, 1) the left edge is
// 200 - 100 = 100 and the bottom 300 - 40 = 260. The screen variants add the parent's (50, 60).
TEST_F(LayoutUtilTest, EdgesFollowTheAnchor) {
    struct Case {
        Point anchor;
        float left, right, top, bottom;
    } cases[] = {
        {{0, 0}, 200, 300, 340, 300},
        {{1, 1}, 100, 200, 300, 260},
        {{0.5f, 0.5f}, 150, 250, 320, 280},
    };
    for (const Case& c : cases) {
        Node* node = placed(c.anchor);
        EXPECT_FLOAT_EQ(LayoutUtil::leftOfNode(node), c.left);
        EXPECT_FLOAT_EQ(LayoutUtil::rightOfNode(node), c.right);
        EXPECT_FLOAT_EQ(LayoutUtil::topOfNode(node), c.top);
        EXPECT_FLOAT_EQ(LayoutUtil::bottomOfNode(node), c.bottom);
        director()->advance(1.0 / 60);  // world transforms are brought up to date by the frame
        EXPECT_FLOAT_EQ(LayoutUtil::screenLeftOfNode(node), c.left + 50);
        EXPECT_FLOAT_EQ(LayoutUtil::screenBottomOfNode(node), c.bottom + 60);
    }
}

// The reference covers x 150 to 250 and y 280 to 320. The node's uneven anchor shows that its edge
// is placed, not its position: right of the reference the left edge is 250 + 5 = 255, so the
// position is 260. On the other axis the offset is added to the reference's position, 300 + 7 =
// 307.
TEST_F(LayoutUtilTest, BesideKeepsTheNearEdgeAtTheOffset) {
    Node* ref = placed(Point(0.5f, 0.5f));
    Node* node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Point(0.25f, 0.75f));
    // Both nodes share a parent because the edges are compared in parent coordinates.
    ref->getParent()->addChild(node);

    LayoutUtil::layoutRightOf(node, ref, Point(5, 7));
    EXPECT_FLOAT_EQ(LayoutUtil::leftOfNode(node), 255);
    EXPECT_FLOAT_EQ(node->getPositionY(), 307);
    LayoutUtil::layoutLeftOf(node, ref, Point(5, 0));
    EXPECT_FLOAT_EQ(LayoutUtil::rightOfNode(node), 145);
    LayoutUtil::layoutTopOf(node, ref, Point(3, 5));
    EXPECT_FLOAT_EQ(LayoutUtil::bottomOfNode(node), 325);
    EXPECT_FLOAT_EQ(node->getPositionX(), 203);
    LayoutUtil::layoutBottomOf(node, ref, Point(0, 5));
    EXPECT_FLOAT_EQ(LayoutUtil::topOfNode(node), 275);
}

TEST(LayoutUtilValues, ArithmeticInBothReferenceForms) {
    Rect rect(10, 20, 30, 40);
    // The amounts count for both sides: 30 + 2 * 10 = 50 wide and 40 + 2 * 5 = 50 high. Deflating
    // by the same amounts undoes it.
    Rect& same = LayoutUtil::inflate(rect, 10, 5);
    EXPECT_EQ(&same, &rect);
    EXPECT_EQ(rect.origin, Point(10, 20));  // grows, does not stay centred
    EXPECT_EQ(rect.size, Size(50, 50));
    LayoutUtil::deflate(rect, Size(10, 5));
    EXPECT_EQ(rect.size, Size(30, 40));

    // A const argument is left alone and the result returned, while a modifiable one is changed in
    // place.
    const Point fixed(1, 2);
    EXPECT_EQ(LayoutUtil::offset(fixed, 3, 4), Point(4, 6));
    EXPECT_EQ(fixed, Point(1, 2));
    Point moving(1, 2);
    LayoutUtil::offset(moving, 3, 4);
    EXPECT_EQ(moving, Point(4, 6));
    EXPECT_EQ(LayoutUtil::offset(Rect(1, 1, 5, 5), 2, 3).size, Size(5, 5));

    EXPECT_EQ(LayoutUtil::scale(Size(10, 20), 2), Size(20, 40));
    EXPECT_EQ(LayoutUtil::scale(Size(10, 20), 2, 0.5f), Size(20, 10));
    // Called without the LayoutUtil qualifier, so this one is a free function.
    EXPECT_EQ(scale(Point(10, 20), 0.5f, 2), Point(5, 40));
    EXPECT_EQ(LayoutUtil::toPoint(Size(3, 4)), Point(3, 4));
}
