/*
 * Filters touches for a menu carried by a scrolling list before SoundMenu acts on them. touchBegan
 * turns away touches outside the visible rectangle and remembers where an accepted one started.
 * touchEnded compares the end with that point to tell a tap from a drag.
 */
#include "toolkit/MenuX.h"

#include "engine/core/Touch.h"

MenuX* MenuX::create(engine::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    std::vector<engine::MenuItem*> items = collectItems(item, rest);
    va_end(rest);
    return createWithItems(items);
}

MenuX* MenuX::createWithItems(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleased<MenuX>(items);
}

bool MenuX::init(const std::vector<engine::MenuItem*>& items) {
    if (!SoundMenu::init(items)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

bool MenuX::touchBegan(engine::Touch* touch) {
    const engine::Size& visible = m_visibleRect.size;
    if (visible.width != 0 && visible.height != 0 && !m_visibleRect.containsPoint(touch->getLocation())) return false;
    m_beganAt = touch->getLocation();
    return SoundMenu::touchBegan(touch);
}

// Only the vertical distance counts, and the limit itself is still a tap: from y 200 to 210
// activates, to 211 only resets.
void MenuX::touchEnded(engine::Touch* touch) {
    float dy = touch->getLocation().y - m_beganAt.y;
    if (dy >= -kDragTolerance && dy <= kDragTolerance) {
        SoundMenu::touchEnded(touch);
    } else {
        resetTracking();  // a drag of the list around the menu
    }
}
