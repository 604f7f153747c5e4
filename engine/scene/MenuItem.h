#pragma once
#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem;

// A native tap callback: a member function of any engine object taking the tapped item.
using SEL_MenuHandler = void (Object::*)(Object* sender);
#define menu_selector(SEL) static_cast<engine::SEL_MenuHandler>(&SEL)

// Something a Menu can select and activate. The item has no picture of its own (see MenuItemSprite and
// MenuItemImage); its touch area is its content rectangle. The target is not retained: the owner of the target
// keeps it alive as long as the item can be tapped, as screens do with their own buttons.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(Object* target, SEL_MenuHandler selector);
    ~MenuItem() override;
    bool init() override { return init(nullptr, nullptr); }
    virtual bool init(Object* target, SEL_MenuHandler selector);

    void setTarget(Object* target, SEL_MenuHandler selector);
    // For native callers and tests; runs after the target's selector.
    void setCallback(std::function<void(MenuItem*)> callback) { m_callback = std::move(callback); }

    // The script function called on activation with the item's tag and the item; the item owns the handler id.
    void registerScriptTapHandler(int handler);
    void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_scriptTapHandler; }

    // Runs the target's selector, the callback and the script handler, in that order, when enabled.
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The touch area in the parent's space (without scale or rotation, as the item is laid out).
    Rect rect() const;
    // Whether a world point lies on the item (in its own space, so scale and rotation count).
    bool containsWorldPoint(const Point& worldPoint) const;

private:
    Object* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    std::function<void(MenuItem*)> m_callback;
    int m_scriptTapHandler = 0;
    bool m_selected = false;
    bool m_enabled = true;
};

}  // namespace engine
