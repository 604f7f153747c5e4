/*
 * Turns a single touch into selecting and activating menu items. touchBegan finds an item and
 * moves the state from Waiting to TrackingTouch, touchMoved shifts the selection with the finger,
 * and touchEnded or touchCancelled returns to Waiting. The selected item is held as a plain
 * pointer to a child, so removing that child or leaving the stage during a touch has to clear it.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createAutoreleased<Menu>(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (unsigned i = 0; i < items->count(); ++i) {
            // Null entries and objects that are not menu items are skipped silently.
            if (auto* item = dynamic_cast<MenuItem*>(items->objectAtIndex(i))) list.push_back(item);
        }
    }
    return createAutoreleased<Menu>(list);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>());
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The origin sits at the centre of the screen, so items placed at (0, 0) are centred.
    Size win = Director::shared()->getWinSize();
    setPosition(Point(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        // Each item gets a z-order one higher than the item before it, so later items lie above
        // earlier ones where they overlap.
        if (item) addChild(item, z++);
    }
    return true;
}

void Menu::addChild(Node* child) {
    Layer::addChild(child);
}

void Menu::addChild(Node* child, int zOrder) {
    Layer::addChild(child, zOrder);
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        log("Menu::addChild: only menu items can be added to a menu");
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer holds no reference, so it is cleared before the child can be destroyed. The
    // touch in progress then activates nothing, because touchEnded finds the state Waiting.
    if (child && child == m_selectedItem) {
        m_selectedItem = nullptr;
        m_state = MenuState::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    m_selectedItem = nullptr;
    m_state = MenuState::Waiting;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // If the state stayed TrackingTouch, touchBegan would refuse every new touch after the menu
    // came back.
    if (m_state == MenuState::TrackingTouch) resetTracking();
    Layer::onExit();
}

// Hidden and disabled items are included, so they keep their space when the menu is aligned.
std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> list;
    for (Node* child : getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(child)) list.push_back(item);
    }
    return list;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    // Without this the reverse walk below could follow an outdated order and pick an item that is
    // drawn underneath.
    sortAllChildren();  // z-order changes are applied lazily, at the next visit
    const auto& children = getChildren();
    // Last drawn is on top, so it gets the touch first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
            return item;
        }
    }
    return nullptr;
}

void Menu::resetTracking() {
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_state = MenuState::Waiting;
}

bool Menu::touchBegan(Touch* touch) {
    // A second touch is refused while one is being tracked.
    if (m_state != MenuState::Waiting || !m_visible || !m_enabled) return false;
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_selectedItem = item;
    m_state = MenuState::TrackingTouch;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (m_state != MenuState::TrackingTouch) return;
    MenuItem* item = itemForTouch(touch);
    // The item is null when the finger is off them all. Tracking goes on with nothing selected,
    // and sliding onto another item selects that one.
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (m_state != MenuState::TrackingTouch) return;
    Ref<Menu> keep(this);  // the item's handler may remove the menu
    Ref<MenuItem> item(m_selectedItem);
    // Tracking is cleared before activation, so a handler sees a menu that is already Waiting and
    // may remove the item freely.
    m_selectedItem = nullptr;
    m_state = MenuState::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (m_state != MenuState::TrackingTouch) return;
    resetTracking();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    auto list = items();
    // Starting at minus one padding cancels the extra one added after the last item. Heights 40
    // and 20 with padding 5 give -5 + 45 + 25 = 65, so y starts at 32.5 and the item centres land
    // at 12.5 and -22.5.
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* item : list) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Point(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    auto list = items();
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    // Starts at the left edge and moves right: widths 30 and 50 with padding 10 make 90, so x
    // starts at -45 and the centres land at -30 and 20.
    float x = -width / 2;
    for (MenuItem* item : list) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Point(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace engine
