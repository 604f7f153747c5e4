/*
 * Builds menus from a null-terminated argument list or a ready vector, the first by way of the
 * second, and puts a click in front of the base menu's own handling of a finished touch.
 */
#include "toolkit/SoundMenu.h"

#include "resources/ResourceMgr.h"

SoundMenu* SoundMenu::create(engine::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    std::vector<engine::MenuItem*> items = collectItems(item, rest);
    va_end(rest);
    return createWithItems(items);
}

SoundMenu* SoundMenu::createWithItems(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleased<SoundMenu>(items);
}

std::vector<engine::MenuItem*> SoundMenu::collectItems(engine::MenuItem* first, va_list rest) {
    std::vector<engine::MenuItem*> items;
    // The first null ends the list, so items after a null in the middle are not read.
    for (engine::MenuItem* item = first; item; item = va_arg(rest, engine::MenuItem*)) items.push_back(item);
    return items;
}

void SoundMenu::touchEnded(engine::Touch* touch) {
    // The state is tested before the base handler runs, while it still describes the touch that is
    // ending.
    if (getState() == engine::MenuState::TrackingTouch) ResourceMgr::playSound("click.wav");
    Menu::touchEnded(touch);
}
