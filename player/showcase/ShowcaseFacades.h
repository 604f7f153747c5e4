#pragma once
// The showcase module: the widgets and dialogs that the host's own screens build natively, offered to the
// sample game's gallery in the desktop player only, so that a person can try them. The game's module `tova` stays
// as it is.
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/core/Director.h"
#include "engine/core/KeypadDispatcher.h"
#include "screens/MessageDlg.h"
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

// The ready-made dialogs that only the host's screens open, and the back key, for the gallery's dialog page.
struct DialogShowcase {
    static MessageDlg* toast(const std::string& image, const std::string& text) {
        return MessageDlg::show(image, text);
    }
    static MessageDlg* turningWait(const std::string& image) { return MessageDlg::loading(image); }
    static MessageDlg* networkWait() { return MessageDlg::loading(); }
    static MessageDlg* textWait(const std::string& title, const std::string& message) {
        return MessageDlg::loading(title, message);
    }
    static MessageDlg* prompt(const std::string& title, const std::string& message, bool translate) {
        return MessageDlg::prompt(title, message, translate);
    }
    // As the device's back key (Escape in the player) does.
    static void pressBack() {
        engine::Director::shared()->getKeypadDispatcher()->dispatchKeypadEvent(engine::KeypadEvent::Back);
    }
};
