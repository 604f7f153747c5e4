/*
 * Scrolls one container node behind a view rectangle, by finger or by call; the scroll offset is
 * simply the container's position. A drag moves the container directly, and on release it either
 * glides on through decelerate or goes to relocateContainer, which animates it back into range.
 * Touching the content again stops a glide or animation, so the finger takes over from where the
 * content is. Movement from drags, glides and offset calls is reported to the delegate, while
 * changes of size, container or pull type reposition the container silently.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Marks the scroll sequence among the container's actions, so stopping a scroll leaves the
// container's other actions running.
constexpr int kScrollAnimationTag = 0x5c011;
constexpr float kBounceDuration = 0.15f;
constexpr float kInsetRatio = 0.2f;         // how far past an edge the content may glide before bouncing back
constexpr float kDecelerationRate = 0.95f;  // speed kept per 1/60 s while gliding
constexpr float kStopDistance = 1.0f;       // a glide slower than this per frame is over
constexpr float kMoveThreshold = 8.0f;      // a finger that moved less is still a tap, not a drag
constexpr unsigned kThrowFrames = 3;        // a release this soon after the last move keeps the content gliding
}  // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    m_viewSize = viewSize;
    // The qualified call sets this node's own size; the class's setContentSize would resize the
    // container once there is one. The view size must also be known before setContainer, which
    // works out the starting offset from it.
    Node::setContentSize(viewSize);
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Point(0, 0));
    }
    setContainer(container);
    return true;
}

ScrollView::~ScrollView() = default;

Size ScrollView::scaledContentSize() const {
    if (!m_container) return Size();
    const Size& size = m_container->getContentSize();
    return Size(size.width * m_container->getScaleX(), size.height * m_container->getScaleY());
}

// The lowest offset puts the content's top or right edge on the view's. A view 400 high with
// content 1000 high gives y from -600 to 0. Content only 300 high cannot scroll vertically: both
// limits are 0 for pull type 1 and 100 otherwise, which holds it against the top.
Point ScrollView::minContainerOffset() const {
    Size content = scaledContentSize();
    float lowX = m_viewSize.width - content.width;
    float lowY = m_viewSize.height - content.height;
    float y = lowY <= 0 ? lowY : (m_pullType == 1 ? 0 : lowY);
    return Point(std::min(lowX, 0.0f), y);
}

Point ScrollView::maxContainerOffset() const {
    Size content = scaledContentSize();
    float lowY = m_viewSize.height - content.height;
    float y = lowY <= 0 ? 0 : (m_pullType == 1 ? 0 : lowY);
    return Point(0, y);
}

Point ScrollView::startOffset() const {
    if (m_pullType == 1) return Point(0, 0);
    return Point(0, m_viewSize.height - scaledContentSize().height);
}

// std::clamp needs low <= high, which the two limits guarantee for insets of zero or more. A range
// of -600..0 with an inset of 80 becomes -680..80.
Point ScrollView::clampOffset(const Point& offset, float insetX, float insetY) const {
    Point low = minContainerOffset(), high = maxContainerOffset();
    return Point(std::clamp(offset.x, low.x - insetX, high.x + insetX),
                 std::clamp(offset.y, low.y - insetY, high.y + insetY));
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_container) return;
    stopAnimatedScroll();
    // A bounceable view takes the offset as given, even past an edge, which is what lets a drag
    // pull the content out of range. The animated path above does not clamp in either case.
    m_container->setPosition(m_bounceable ? offset : clampOffset(offset, 0, 0));
    notifyScroll();
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    if (!m_container) return;
    stopAnimatedScroll();
    auto* move = MoveTo::create(duration, offset);
    // The action moves the container while the scheduled step reports the movement to the
    // delegate. This callback ends the reporting and sends one last notice at the final offset.
    auto* done = CallFunc::create([this](Node*) {
        unschedule(schedule_selector(ScrollView::animatedScrollStep));
        m_animating = false;
        notifyScroll();
    });
    auto* sequence = Sequence::create(move, done);
    sequence->setTag(kScrollAnimationTag);
    m_container->runAction(sequence);
    m_animating = true;
    schedule(schedule_selector(ScrollView::animatedScrollStep));
}

void ScrollView::animatedScrollStep(float) {
    notifyScroll();
}

// Leaves the container where the animation had brought it. The sequence's closing callback does
// not run when it is stopped, so the step is unscheduled here as well.
void ScrollView::stopAnimatedScroll() {
    if (!m_animating) return;
    m_animating = false;
    if (m_container) m_container->stopActionByTag(kScrollAnimationTag);
    unschedule(schedule_selector(ScrollView::animatedScrollStep));
}

Point ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Point();
}

void ScrollView::notifyScroll() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::setViewSize(const Size& size) {
    // Measured against the old size, before it is overwritten. View 400, content 1000 and offset
    // -500 give a gap of -100: the content reaches 100 above the view. At a new height of 600 the
    // offset becomes -300, and it still reaches 100 above.
    float topGap = m_viewSize.height - (getContentOffset().y + scaledContentSize().height);
    m_viewSize = size;
    Node::setContentSize(size);
    if (m_container && m_pullType == 0) {
        m_container->setPosition(Point(getContentOffset().x, size.height - scaledContentSize().height - topGap));
    }
}

void ScrollView::setContentSize(const Size& size) {
    if (!m_container) {
        Node::setContentSize(size);  // the layer's own set-up, before the container exists
        return;
    }
    // The gap is taken before the resize so that the content's top edge stays put and growth goes
    // downwards. In a view 400 high at offset -600, content growing from 1000 to 1200 moves to
    // -800.
    float topGap = m_viewSize.height - (getContentOffset().y + scaledContentSize().height);
    m_container->setContentSize(size);
    if (m_pullType == 0) {
        m_container->setPosition(Point(getContentOffset().x, m_viewSize.height - scaledContentSize().height - topGap));
    }
}

// Node's getter is not virtual, so a call through a Node pointer gives the view's size instead of
// the container's.
const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : Node::getContentSize();
}

// Passing null or the current container changes nothing. A replaced container is removed with
// clean-up, and the new one starts at the start offset whatever position it had.
void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    if (m_container) Layer::removeChild(m_container, true);
    m_container = container;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Point(0, 0));
    Layer::addChild(container, 0, container->getTag());
    container->setPosition(startOffset());
}

void ScrollView::setPullType(int pullType) {
    m_pullType = pullType;
    if (m_container) m_container->setPosition(startOffset());
}

void ScrollView::addChild(Node* child) {
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kNodeTagInvalid);
}

void ScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : kNodeTagInvalid);
}

// The other overloads end here. Children go into the container and scroll with it; the container
// itself, and whatever is added before there is one, go onto the layer.
void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (m_container && child != m_container) {
        m_container->addChild(child, zOrder, tag);
    } else {
        Layer::addChild(child, zOrder, tag);
    }
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(0, 0, m_viewSize.width, m_viewSize.height));
}

// Compares boxes in world space only: a node hidden by its visible flag still counts when its box
// meets the view.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node || !node->getParent()) return false;
    Rect box = node->getParent()->nodeToWorldTransform().applyToRect(node->boundingBox());
    return getViewRect().intersectsRect(box);
}

bool ScrollView::isDecelerating() const {
    return isScheduled(schedule_selector(ScrollView::decelerate));
}

Point ScrollView::filterByDirection(const Point& delta) const {
    switch (m_direction) {
        case ScrollViewDirection::Horizontal:
            return Point(delta.x, 0);
        case ScrollViewDirection::Vertical:
            return Point(0, delta.y);
        case ScrollViewDirection::Both:
            return delta;
        case ScrollViewDirection::None:
            break;
    }
    return Point();
}

void ScrollView::registerWithTouchDispatcher() {
    Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (m_dragging || !m_visible || !m_container) return false;
    // Hiding an ancestor does not change this node's own flag, so the whole chain is checked
    // before a touch is taken.
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    unschedule(schedule_selector(ScrollView::decelerate));
    stopAnimatedScroll();
    m_touchId = touch->getId();
    m_touchStart = m_lastTouchPoint = convertToNodeSpace(touch->getLocation());
    m_scrollDistance = Point();
    m_dragging = true;
    m_touchMoved = false;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId) return;
    Point point = convertToNodeSpace(touch->getLocation());
    if (!m_touchMoved) {
        Point travel = filterByDirection(point - m_touchStart);
        // Returning before m_lastTouchPoint is updated keeps the travel so far: moves of 5 and
        // then 4 units scroll nothing and then 9 at once. Travel across the scroll direction does
        // not count towards the threshold.
        if (travel.getLength() < kMoveThreshold) return;
        m_touchMoved = true;
    }
    Point delta = filterByDirection(point - m_lastTouchPoint);
    m_lastTouchPoint = point;
    // The glide carries on the last frame's movement, however many events the frame brought.
    unsigned frame = Director::shared()->getTotalFrames();
    // Two events of 3 and 4 units in one frame add up to 7; the first event of a later frame
    // starts the sum again.
    m_scrollDistance = frame == m_lastMoveFrame ? m_scrollDistance + delta : delta;
    m_lastMoveFrame = frame;
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::touchEnded(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId) return;
    m_dragging = false;
    m_touchId = -1;
    // a finger that rested before lifting does not throw the content
    bool thrown = Director::shared()->getTotalFrames() - m_lastMoveFrame <= kThrowFrames;
    if (m_touchMoved && thrown) {
        schedule(schedule_selector(ScrollView::decelerate));
    } else {
        // Also reached after a plain tap, which may have caught the content past an edge in
        // mid-glide or mid-bounce.
        relocateContainer(true);
    }
    m_touchMoved = false;
}

void ScrollView::touchCancelled(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId) return;
    m_dragging = false;
    m_touchMoved = false;
    m_touchId = -1;
    relocateContainer(true);
}

void ScrollView::onExit() {
    // A drag left open here would make touchBegan refuse touches after the node enters again.
    m_dragging = false;
    m_touchMoved = false;
    m_touchId = -1;
    unschedule(schedule_selector(ScrollView::decelerate));
    stopAnimatedScroll();
    Layer::onExit();
}

void ScrollView::decelerate(float dt) {
    if (m_dragging) {
        unschedule(schedule_selector(ScrollView::decelerate));
        return;
    }
    float insetX = m_bounceable ? m_viewSize.width * kInsetRatio : 0;
    float insetY = m_bounceable ? m_viewSize.height * kInsetRatio : 0;
    // The movement is applied per call, and only the slowing depends on dt: a distance of 20 falls
    // to 19 after 1/60 s and to about 18 after 1/30 s.
    Point wanted = getContentOffset() + m_scrollDistance;
    Point reached = clampOffset(wanted, insetX, insetY);
    m_container->setPosition(reached);
    notifyScroll();
    // Being cut short by the clamp ends the glide at once, however fast it was; otherwise both
    // axes must have slowed down. For a view 400 high that bounces, the content may run 80 past
    // the edge before it is brought back.
    bool hitEdge = !(reached == wanted);
    m_scrollDistance = (m_scrollDistance - (wanted - reached)) * std::pow(kDecelerationRate, dt * 60);
    if (hitEdge || (std::fabs(m_scrollDistance.x) <= kStopDistance && std::fabs(m_scrollDistance.y) <= kStopDistance)) {
        unschedule(schedule_selector(ScrollView::decelerate));
        relocateContainer(true);
    }
}

void ScrollView::relocateContainer(bool animated) {
    Point offset = getContentOffset();
    Point target = clampOffset(offset, 0, 0);
    // Content already in range is left alone, so no animation starts and the delegate hears
    // nothing.
    if (!(target == offset)) setContentOffset(target, animated);
}

// The view rectangle is in this node's space, which is the container's parent space, as
// visitWithin expects. Other direct children are drawn whole.
void ScrollView::visitChild(Renderer* renderer, Node* child, const Rect& view) {
    if (child == m_container)
        child->visitWithin(renderer, view);
    else
        child->visit(renderer);
}

void ScrollView::visit(Renderer* renderer) {
    if (!m_visible) return;
    bool clip = m_clippingToBounds && renderer;
    if (!clip) {
        Layer::visit(renderer);
        return;
    }
    renderer->pushClip(getViewRect());
    // Only what meets the view is visited: on a long strip most of the container's children are off screen. The
    // view is taken a little larger, for glyphs that reach past their label's box.
    constexpr float kMargin = 16;
    // This path bypasses Layer::visit, so the world transform has to be set here before the
    // children are visited, as they build theirs on their parent's.
    m_worldTransform =
        m_parent ? m_parent->getWorldTransform().concat(nodeToParentTransform()) : nodeToParentTransform();
    const Rect view(-kMargin, -kMargin, m_viewSize.width + 2 * kMargin, m_viewSize.height + 2 * kMargin);
    size_t i = 0;
    // Relies on m_children being in z-order: children below zero are drawn before the node itself,
    // and the second loop carries on from the same index.
    for (; i < m_children.size() && m_children[i]->getZOrder() < 0; ++i) visitChild(renderer, m_children[i], view);
    draw(renderer);
    for (; i < m_children.size(); ++i) visitChild(renderer, m_children[i], view);
    renderer->popClip();
}

}  // namespace engine
