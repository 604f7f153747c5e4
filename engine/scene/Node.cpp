/*
 * Holds the scene tree together: each parent retains its children, keeps them sorted in drawing
 * order, passes enter, exit and cleanup down to them, and visits them to draw. Children come in
 * through addChild and go out through detachChild or removeAllChildrenWithCleanup, which keep the
 * list, m_parent and the reference count in step. onExit only pauses a node's actions and
 * schedules so that onEnter can resume them, while cleanup removes them. Geometry setters just
 * mark the transform dirty; nodeToParentTransform rebuilds it on the next request, and visiting
 * combines it with the parent's world transform, parents first.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/script/ScriptEngine.h"

namespace engine {
namespace {
// One counter for all parents. Insertion and reordering both take a new number, which breaks ties
// between siblings of equal z-order.
unsigned g_globalOrderOfArrival = 1;

bool drawsBefore(const Node* a, const Node* b) {
    return a->getZOrder() < b->getZOrder() ||
           (a->getZOrder() == b->getZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}
}  // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node()
    : m_scheduler(Director::shared()->getScheduler()), m_actionManager(Director::shared()->getActionManager()) {}

// Actions and schedules are registered under this node's address, so they go first. A child that
// someone else retains lives on, with its parent pointer cleared; children get no exit or cleanup
// call here.
Node::~Node() {
    m_actionManager->removeAllActionsFromTarget(this);
    m_scheduler->unscheduleAllForTarget(this);
    unregisterScriptHandler();
    if (m_userObject) m_userObject->release();
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::setPosition(const Point& position) {
    m_position = position;
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    // The transform uses the anchor in points, so it is worked out again here and whenever the
    // content size changes.
    m_anchorPointInPoints = Point(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    m_anchorPointInPoints = Point(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    m_transformDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    m_transformDirty = true;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    m_transformDirty = true;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setZOrder(int zOrder) {
    if (m_parent) {
        // The parent has to move the node within its sorted list. Even with an unchanged z-order
        // the node gets a new arrival number and ends up in front of its equals.
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

void Node::setUserObject(Object* object) {
    // Retaining before releasing keeps the object alive when the same one is set again.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

void Node::addChild(Node* child) {
    // A null child passes through with zeros and is turned away by the three-argument form.
    addChild(child, child ? child->m_zOrder : 0, child ? child->m_tag : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : 0);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->m_parent) {
        log("Node::addChild: the child already has a parent; it is not added again");
        return;
    }
    child->retain();
    child->m_tag = tag;
    child->m_parent = this;
    insertChild(child, zOrder);
    // The child is already in the list with its parent set when its callbacks run. Under a parent
    // that is not running, it gets them when the parent enters.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = g_globalOrderOfArrival++;
    // the new child arrived last, so it goes after every sibling with a z-order not above its own
    auto position = std::upper_bound(m_children.begin(), m_children.end(), child, drawsBefore);
    // With siblings at z-orders -1, 0, 0 and 3, a new child at 0 goes in at index 3, just before
    // the last.
    m_children.insert(position, child);
}

// With duplicate tags the first child in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's release may destroy this node, so nothing may touch it after this call.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) detachChild(child, static_cast<size_t>(it - m_children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Exit and cleanup run while the child is still in the list and knows its parent.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // exit callbacks may have changed the list
    if (index >= m_children.size() || m_children[index] != child) {
        auto it = std::find(m_children.begin(), m_children.end(), child);
        // A callback has already removed the child, and that removal gave up the parent's
        // reference; releasing here would give up a second one.
        if (it == m_children.end()) return;
        index = static_cast<size_t>(it - m_children.begin());
    }
    m_children.erase(m_children.begin() + static_cast<long>(index));
    child->m_parent = nullptr;
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Callbacks see an empty list: removing one of these children from within them finds nothing,
    // and a child they add stays in the node instead of disturbing this loop.
    children.swap(m_children);
    for (Node* child : children) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    // The parent's reference carries over to the new place, so there is no retain or release, and
    // the child gets no exit or enter calls.
    m_children.erase(it);
    insertChild(child, zOrder);
}

void Node::sortAllChildren() {
    // kept sorted on every insertion; a full sort only if someone broke the order from outside
    if (!std::is_sorted(m_children.begin(), m_children.end(), drawsBefore))
        std::stable_sort(m_children.begin(), m_children.end(), drawsBefore);
}

void Node::onEnter() {
    m_running = true;
    resumeSchedulerAndActions();
    // Goes by index and rereads the size, because a callback may change the list and invalidate
    // iterators. The node's script hears the event after the children have.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnter();
    sendScriptEvent("enter");
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onEnterTransitionDidFinish();
    sendScriptEvent("enterTransitionFinish");
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExitTransitionDidStart();
    sendScriptEvent("exitTransitionStart");
}

void Node::onExit() {
    pauseSchedulerAndActions();
    m_running = false;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->onExit();
    sendScriptEvent("exit");
}

// The script handler stays registered, so a node cleaned up but still retained can be added again
// and go on sending events.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    sendScriptEvent("cleanup");
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->cleanup();
}

void Node::registerScriptHandler(int handler) {
    unregisterScriptHandler();
    m_scriptHandler = handler;
}

void Node::unregisterScriptHandler() {
    if (m_scriptHandler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current()) engine->removeScriptHandler(m_scriptHandler);
    // Cleared even when there is no current engine, so the id is not handed back later; 0 means no
    // handler.
    m_scriptHandler = 0;
}

void Node::sendScriptEvent(const char* event) {
    if (m_scriptHandler == 0) return;
    if (ScriptEngine* engine = ScriptEngineManager::current()) engine->executeNodeEvent(this, m_scriptHandler, event);
}

void Node::visit(Renderer* renderer) {
    if (!m_visible) return;
    // The parent's world transform must be up to date, hence the walk from the top down. A hidden
    // node returns before this and keeps its old one.
    m_worldTransform = m_parent ? m_parent->m_worldTransform.concat(nodeToParentTransform()) : nodeToParentTransform();
    size_t count = m_children.size();
    size_t i = 0;
    // The list is sorted, so negative z-orders come first and are drawn behind the node itself.
    // For -2, -1, 0 and 4, two children are drawn, then the node, then the other two.
    for (; i < count && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit(renderer);
    draw(renderer);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer);
}

void Node::visitWithin(Renderer* renderer, const Rect& view) {
    if (!m_visible) return;
    m_worldTransform = m_parent ? m_parent->m_worldTransform.concat(nodeToParentTransform()) : nodeToParentTransform();
    // The view is given in the parent's space; the children's boxes are in this node's space, so
    // the view is brought there.
    const Rect local = parentToNodeTransform().applyToRect(view);
    auto shows = [&](const Node* child) {
        Rect box;
        // A child whose box cannot be told is drawn anyway. Only direct children are tested; below
        // them the plain visit draws everything visible.
        return !child->visibleSubtreeBox(box) || box.intersectsRect(local);
    };
    size_t count = m_children.size();
    size_t i = 0;
    for (; i < count && m_children[i]->m_zOrder < 0; ++i)
        if (shows(m_children[i])) m_children[i]->visit(renderer);
    draw(renderer);
    for (; i < m_children.size(); ++i)
        if (shows(m_children[i])) m_children[i]->visit(renderer);
}

// Gives the box, in the parent's space, around the node's content and its visible descendants. One
// visible descendant that may draw outside its own box makes the whole answer false. A 10x10 node
// with a child box at (8, 0) of size 10x10 yields 18x10 before its own transform.
bool Node::visibleSubtreeBox(Rect& box) const {
    if (!drawsInsideBox()) return false;
    Rect local(0, 0, m_contentSize.width, m_contentSize.height);
    for (const Node* child : m_children) {
        if (!child->m_visible) continue;
        Rect inner;
        if (!child->visibleSubtreeBox(inner)) return false;
        local = local.unionWith(inner);
    }
    box = nodeToParentTransform().applyToRect(local);
    return true;
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    float x = m_position.x, y = m_position.y;
    // Cancels the anchor's shift, so the position places the node's origin while scale and
    // rotation still turn about the anchor. For size 100x50, anchor (0.5, 0.5) and position (10,
    // 20), the origin lands at (10, 20) instead of (-40, -5).
    if (m_ignoreAnchorPointForPosition) {
        x += m_anchorPointInPoints.x;
        y += m_anchorPointInPoints.y;
    }
    float c = 1, s = 0;
    if (m_rotation != 0) {
        float radians = m_rotation * static_cast<float>(M_PI) / 180.0f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    // translate * rotate (clockwise) * scale * translate(-anchor)
    AffineTransform& t = m_transform;
    // At scale 1, a rotation of 90 gives roughly a 0, b -1, c 1, d 0, so (1, 0) turns to (0, -1).
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    // Solved so that the anchor point lands exactly on (x, y) under any scale and rotation.
    t.tx = x - (t.a * m_anchorPointInPoints.x + t.c * m_anchorPointInPoints.y);
    t.ty = y - (t.b * m_anchorPointInPoints.x + t.d * m_anchorPointInPoints.y);
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    // Built from the parents' current transforms and not from m_worldTransform, which is only as
    // fresh as the last visit.
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform().concat(t);
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // Measured from the anchor point, so a world point on the anchor gives (0, 0).
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    // The offset is added before converting because it is in the node's own space.
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and onEnter resumes it; the
    // schedule calls below do the same.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    m_actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    m_actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    m_actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return m_actionManager->getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() const {
    return m_actionManager->numberOfRunningActionsInTarget(this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    m_scheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_running);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    m_scheduler->unscheduleSelector(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return m_scheduler->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    m_scheduler->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate(int priority) {
    m_scheduler->scheduleUpdateForTarget(this, priority, !m_running);
}

void Node::unscheduleUpdate() {
    m_scheduler->unscheduleUpdateForTarget(this);
}

// Reaches this node alone; children are paused by their own onExit.
void Node::pauseSchedulerAndActions() {
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
}

}  // namespace engine
