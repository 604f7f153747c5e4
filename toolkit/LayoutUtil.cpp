/*
 * Turns fractions of the screen or of a node's bounding box into points and sizes, and builds node
 * placement on top of that. The edge functions combine a node's position, anchor and box size; the
 * screen edges convert those results through the parent, and the layout functions start from the
 * edges of the reference node. The remaining helpers do arithmetic on points, sizes and
 * rectangles, with most overloads ending in one basic form.
 */
#include "toolkit/LayoutUtil.h"

#include "engine/core/Director.h"
#include "engine/scene/Node.h"

using engine::Node;
using engine::Point;
using engine::Rect;
using engine::Size;

Point LayoutUtil::screenPoint() {
    // The size read as a point is the corner opposite the origin, the top right of the screen.
    return toPoint(screenSize());
}

Size LayoutUtil::screenSize() {
    return engine::Director::shared()->getWinSize();
}

Rect LayoutUtil::screenRect() {
    return Rect(Point(), screenSize());
}

float LayoutUtil::widthOfScreen(float fx) {
    return fx * screenSize().width;
}

float LayoutUtil::heightOfScreen(float fy) {
    return fy * screenSize().height;
}

Point LayoutUtil::pointOfScreen(float fx, float fy) {
    Size screen = screenSize();
    return Point(fx * screen.width, fy * screen.height);
}

Size LayoutUtil::sizeOfScreen(float fx, float fy) {
    return scale(screenSize(), fx, fy);
}

Rect LayoutUtil::rectOfScreen(float fx, float fy) {
    return Rect(Point(), sizeOfScreen(fx, fy));
}

namespace {
// Scripts may hand over nil for a node: it measures as an empty box.
Size boxOf(const Node* node) {
    return node ? node->boundingBox().size : Size();
}
}  // namespace

Point LayoutUtil::pointOfNode(const Node* node, float fx, float fy) {
    Size box = boxOf(node);
    return Point(fx * box.width, fy * box.height);
}

float LayoutUtil::widthOfNode(const Node* node, float fx) {
    return fx * boxOf(node).width;
}

float LayoutUtil::heightOfNode(const Node* node, float fy) {
    return fy * boxOf(node).height;
}

float LayoutUtil::leftOfNode(const Node* node) {
    // The anchor's share of the width lies left of the position: at x 100, width 40 and anchor 0.5
    // the left edge is 80 and the right edge 120. The node must not be null here, although the
    // measuring functions accept that.
    return node->getPositionX() - widthOfNode(node, node->getAnchorPoint().x);
}

float LayoutUtil::rightOfNode(const Node* node) {
    return node->getPositionX() + widthOfNode(node, 1 - node->getAnchorPoint().x);
}

float LayoutUtil::topOfNode(const Node* node) {
    return node->getPositionY() + heightOfNode(node, 1 - node->getAnchorPoint().y);
}

float LayoutUtil::bottomOfNode(const Node* node) {
    return node->getPositionY() - heightOfNode(node, node->getAnchorPoint().y);
}

namespace {
// A point in the node's parent's space seen from the world; a node without a parent is in world space already.
Point parentToWorld(const Node* node, const Point& point) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(point) : point;
}
}  // namespace

float LayoutUtil::screenLeftOfNode(const Node* node) {
    // Converted through the parent, because the edge is already in the parent's space; going
    // through node would count its own position twice.
    return parentToWorld(node, Point(leftOfNode(node), 0)).x;
}

float LayoutUtil::screenRightOfNode(const Node* node) {
    return parentToWorld(node, Point(rightOfNode(node), 0)).x;
}

float LayoutUtil::screenTopOfNode(const Node* node) {
    return parentToWorld(node, Point(0, topOfNode(node))).y;
}

float LayoutUtil::screenBottomOfNode(const Node* node) {
    return parentToWorld(node, Point(0, bottomOfNode(node))).y;
}

void LayoutUtil::layoutBottomOf(Node* node, const Node* ref, const Point& offset) {
    // A positive offset.y widens the gap downwards. With ref's bottom at 100, an offset of 10 and
    // a node 40 high anchored at 0.5, y is 100 - (10 + 20) = 70, which puts the node's top at 90.
    // Horizontally the two positions are aligned and then shifted by offset.x, whatever the
    // widths.
    float y = bottomOfNode(ref) - (offset.y + heightOfNode(node, 1 - node->getAnchorPoint().y));
    node->setPosition(ref->getPositionX() + offset.x, y);
}

void LayoutUtil::layoutTopOf(Node* node, const Node* ref, const Point& offset) {
    // Here a positive offset.y moves node up: ref's top at 200, offset 10, height 40 and anchor
    // 0.5 give y 230 and a bottom edge at 210.
    float y = topOfNode(ref) + offset.y + heightOfNode(node, node->getAnchorPoint().y);
    node->setPosition(ref->getPositionX() + offset.x, y);
}

void LayoutUtil::layoutRightOf(Node* node, const Node* ref, const Point& offset) {
    float x = rightOfNode(ref) + offset.x + widthOfNode(node, node->getAnchorPoint().x);
    node->setPosition(x, ref->getPositionY() + offset.y);
}

void LayoutUtil::layoutLeftOf(Node* node, const Node* ref, const Point& offset) {
    // A positive offset.x moves node further left, away from ref, while offset.y still counts
    // upwards.
    float x = leftOfNode(ref) - (offset.x + widthOfNode(node, 1 - node->getAnchorPoint().x));
    node->setPosition(x, ref->getPositionY() + offset.y);
}

Point& LayoutUtil::offset(Point& point, float dx, float dy) {
    point.x += dx;
    point.y += dy;
    return point;
}

Point LayoutUtil::offset(const Point& point, float dx, float dy) {
    Point moved = point;
    // The local copy is not const, so this picks the overload that changes its argument; passing
    // point itself would call this function again without end.
    return offset(moved, dx, dy);
}

Rect& LayoutUtil::offset(Rect& rect, float dx, float dy) {
    offset(rect.origin, dx, dy);
    return rect;
}

Rect LayoutUtil::offset(const Rect& rect, float dx, float dy) {
    Rect moved = rect;
    return offset(moved, dx, dy);
}

Size& LayoutUtil::inflate(Size& size, float dx, float dy) {
    // The amounts count per side, hence the doubling: width 100 with dx 5 becomes 110.
    size.width += 2 * dx;
    size.height += 2 * dy;
    return size;
}

Rect& LayoutUtil::inflate(Rect& rect, float dx, float dy) {
    inflate(rect.size, dx, dy);
    return rect;
}

Size& LayoutUtil::inflate(Size& size, const Size& d) {
    return inflate(size, d.width, d.height);
}

Rect& LayoutUtil::inflate(Rect& rect, const Size& d) {
    return inflate(rect, d.width, d.height);
}

Size& LayoutUtil::deflate(Size& size, float dx, float dy) {
    // There is no lower limit: width 10 with dx 6 becomes -2.
    return inflate(size, -dx, -dy);
}

Rect& LayoutUtil::deflate(Rect& rect, float dx, float dy) {
    return inflate(rect, -dx, -dy);
}

Size& LayoutUtil::deflate(Size& size, const Size& d) {
    return inflate(size, -d.width, -d.height);
}

Rect& LayoutUtil::deflate(Rect& rect, const Size& d) {
    return inflate(rect, -d.width, -d.height);
}

Size LayoutUtil::scale(const Size& size, float f) {
    return scale(size, f, f);
}

Size LayoutUtil::scale(const Size& size, float fx, float fy) {
    return Size(size.width * fx, size.height * fy);
}

Point LayoutUtil::toPoint(const Size& size) {
    return Point(size.width, size.height);
}

// The point versions are free functions, so they are called without the class name, unlike the
// size versions.
Point scale(const Point& point, float f) {
    return scale(point, f, f);
}

Point scale(const Point& point, float fx, float fy) {
    return Point(point.x * fx, point.y * fy);
}
