#pragma once
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Array;

constexpr int kMenuHandlerPriority = -128;
constexpr float kDefaultMenuPadding = 5;

enum class MenuState { Waiting, TrackingTouch };

// A layer of menu items. It takes one touch at a time at its touch priority (-128 unless changed), swallowing it,
// and claims a touch only when it begins on an enabled, visible item while the menu and all its ancestors are
// visible. The item under the finger is selected while the finger stays on it and is activated when the finger
// lifts over it. The touch functions are public so that a container (a dialog) can forward touches to a menu it
// owns; subclasses override them to add sound or drag tolerance.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(Array* items);
    using Layer::init;
    bool init() override;
    virtual bool init(const std::vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    MenuState getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    // Stacks the items top to bottom (or left to right) centred on the menu's origin, padding units apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultMenuPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultMenuPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    // The top-most enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch);
    // Leaves the tracking state: unselects the item under the finger and forgets it, activating nothing.
    void resetTracking();

private:
    std::vector<MenuItem*> items() const;

    bool m_enabled = true;
    MenuState m_state = MenuState::Waiting;
    MenuItem* m_selectedItem = nullptr;  // one of the children
};

}  // namespace engine
