#pragma once
#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

enum class ScrollViewDirection { None = -1, Horizontal = 0, Vertical = 1, Both = 2 };

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
};

// A window of viewSize onto a container node that the finger drags. The content offset is the container's
// position in the view: (0, 0) puts the container's bottom-left corner on the view's. A drag moves the container
// with the finger; on release it glides on and slows down, and past an edge it bounces back (when bounceable).
// Drawing is clipped to the view's rectangle. The view takes one touch at a time at its touch priority without
// swallowing it, so menus inside the container still see their taps.
//
// Pull type 0 (the default) shows the top of the container first and keeps the top in place when the content
// grows; pull type 1 anchors the container's bottom at offset (0, 0), so a strip that grows upward starts at its
// bottom. A container smaller than the view sits at the top (0) or at the bottom (1).
class ScrollView : public Layer {
public:
    static ScrollView* create();
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    using Layer::init;
    bool init() override { return init(Size(200, 200), nullptr); }
    virtual bool init(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float duration);
    Point getContentOffset() const;
    // The range of offsets at rest; min <= max in both axes.
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    // The container's size (the scroll view's own node size is its view size).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    void setContainer(Node* container);
    Node* getContainer() const { return m_container; }

    void setDirection(ScrollViewDirection direction) { m_direction = direction; }
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    // Changing the pull type puts the container at that type's starting offset.
    void setPullType(int pullType);
    int getPullType() const { return m_pullType; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }  // not retained
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    bool isDecelerating() const;
    // The view's rectangle in world (scene) coordinates.
    Rect getViewRect() const;
    // Whether any part of node (a descendant of the container) lies inside the view.
    bool isNodeVisible(Node* node) const;

    // Children go into the container.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void visit(Renderer* renderer) override;

private:
    // The container is visited only where it meets view (the view's own space); other children as they are.
    void visitChild(Renderer* renderer, Node* child, const Rect& view);
    Size scaledContentSize() const;
    Point startOffset() const;
    Point clampOffset(const Point& offset, float insetX, float insetY) const;
    Point filterByDirection(const Point& delta) const;
    void relocateContainer(bool animated);
    void decelerate(float dt);
    void animatedScrollStep(float dt);
    void stopAnimatedScroll();
    void notifyScroll();

    Node* m_container = nullptr;  // a child of the view itself
    Size m_viewSize;
    ScrollViewDirection m_direction = ScrollViewDirection::Both;
    ScrollViewDelegate* m_delegate = nullptr;
    int m_pullType = 0;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    bool m_animating = false;
    int m_touchId = -1;
    Point m_touchStart;      // in the view's space
    Point m_lastTouchPoint;  // in the view's space
    Point m_scrollDistance;  // the last frame's move, carried on by the deceleration
    unsigned m_lastMoveFrame = 0;
};

}  // namespace engine
