#pragma once
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Array;
class Renderer;

constexpr int kNodeTagInvalid = -1;

// A node of the scene graph. Origin bottom-left, y up, design units; rotation in degrees, positive clockwise.
// Children are drawn and kept in z-order, then in order of arrival. A node is running between onEnter and onExit;
// removing it with clean-up stops its actions and its scheduled selectors.
class Node : public Object {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // geometry
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // When set, the anchor point moves nothing: the node's origin sits at its position (layers and scenes).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setScale(float scale);
    float getScale() const { return m_scaleX; }
    virtual void setScaleX(float scaleX);
    float getScaleX() const { return m_scaleX; }
    virtual void setScaleY(float scaleY);
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // colour and opacity: every node keeps them; drawing nodes show them
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getZOrder() const { return m_zOrder; }
    virtual void setZOrder(int zOrder);
    Object* getUserObject() const { return m_userObject; }
    void setUserObject(Object* object);  // retained
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }

    // children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned getChildrenCount() const { return static_cast<unsigned>(m_children.size()); }
    Node* getParent() const { return m_parent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void reorderChild(Node* child, int zOrder);
    // Children in drawing order (sorts them if an insertion or reorder left them unsorted).
    void sortAllChildren();

    // life cycle
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and timers and those of all its children.
    virtual void cleanup();
    // A script function told of "enter", "exit", "enterTransitionFinish", "exitTransitionStart", "cleanup".
    void registerScriptHandler(int handler);
    void unregisterScriptHandler();
    int getScriptHandler() const { return m_scriptHandler; }

    // drawing
    virtual void visit(Renderer* renderer);
    virtual void draw(Renderer* renderer) {}
    // visit, leaving out the children whose drawing lies wholly outside view (this node's parent's space): what a
    // scroll view shows of a long strip costs only the part that is on screen.
    void visitWithin(Renderer* renderer, const Rect& view);
    // The box of this node and of everything visible under it, in the parent's space; false when something under
    // it may draw outside its box (such a node is never left out).
    bool visibleSubtreeBox(Rect& box) const;
    // Whether everything draw() puts on screen lies inside the content size (particles and streaks do not).
    virtual bool drawsInsideBox() const { return true; }
    // Transform to the parent's space, and to world (scene) space as of the last call (computed on demand).
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    // The transform used by the current visit; valid inside draw.
    const AffineTransform& getWorldTransform() const { return m_worldTransform; }
    Rect boundingBox() const;  // parent space, includes scale and rotation
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }

    // actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned numberOfRunningActions() const;
    ActionManager* getActionManager() const { return m_actionManager; }
    Scheduler* getScheduler() const { return m_scheduler; }

    // timers (paused while the node is not running)
    void schedule(SEL_SCHEDULE selector, float interval = 0, unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, size_t index, bool cleanup);
    void setTransformDirty() { m_transformDirty = true; }
    void sendScriptEvent(const char* event);

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    bool m_running = false;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_reorderDirty = false;
    mutable bool m_transformDirty = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    int m_tag = kNodeTagInvalid;
    int m_zOrder = 0;
    unsigned m_orderOfArrival = 0;
    int m_scriptHandler = 0;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    Object* m_userObject = nullptr;
    void* m_userData = nullptr;
    mutable AffineTransform m_transform;
    AffineTransform m_worldTransform;
    Scheduler* m_scheduler;
    ActionManager* m_actionManager;
};

}  // namespace engine
