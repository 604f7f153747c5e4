#pragma once
#include <cstdarg>
#include <vector>

#include "engine/scene/Menu.h"

// A menu that plays the click sound at the end of every touch it claimed, whether or not the finger was lifted
// over an item, and then activates as a menu does.
class SoundMenu : public engine::Menu {
public:
    // A null-terminated list of items; none gives an empty menu.
    static SoundMenu* create(engine::MenuItem* item, ...);
    static SoundMenu* createWithItems(const std::vector<engine::MenuItem*>& items);
    using engine::Menu::init;

    void touchEnded(engine::Touch* touch) override;

protected:
    // The items of a null-terminated list that starts with first.
    static std::vector<engine::MenuItem*> collectItems(engine::MenuItem* first, va_list rest);
};
