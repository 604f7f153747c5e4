#pragma once
// The showcase module: the widgets that the host's own screens build natively, offered to the sample game's
// gallery in the desktop player only, so that a person can try them. The game's module `tova` stays as it is.
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "toolkit/ClipSprite.h"
#include "toolkit/MenuX.h"
#include "toolkit/ProgressSprite.h"
#include "toolkit/SoundMenu.h"
#include "toolkit/TextField.h"

inline std::vector<engine::MenuItem*> showcaseItems(engine::Array* items) {
    std::vector<engine::MenuItem*> list;
    for (unsigned i = 0; items && i < items->count(); ++i) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(items->objectAtIndex(i))) list.push_back(item);
    }
    return list;
}

inline SoundMenu* showcaseSoundMenu(engine::Array* items) {
    return SoundMenu::createWithItems(showcaseItems(items));
}

inline MenuX* showcaseMenuX(engine::Array* items) {
    return MenuX::createWithItems(showcaseItems(items));
}

// type: 0 count, 1 percentage, 2 no label.
inline ProgressSprite* showcaseProgress(const std::string& barImage, const std::string& backgroundImage, int value,
                                        int maxValue, bool backgroundUp, int type, bool reverse, bool horizontal,
                                        bool flipX) {
    return ProgressSprite::createProgress(barImage, backgroundImage, value, maxValue, backgroundUp,
                                          static_cast<ProgressType>(type), reverse, horizontal, flipX);
}
