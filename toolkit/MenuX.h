#pragma once
#include <cstdarg>
#include <vector>

#include "toolkit/SoundMenu.h"

// A menu inside a scrolling list: it takes touches only inside its visible rectangle (world coordinates; a zero
// width or height means everywhere) and treats a touch that ends more than 10 units above or below where it began
// as a drag of the list, which activates nothing and makes no sound. It sees touches at priority 10 unless
// changed, after the list itself.
class MenuX : public SoundMenu {
public:
    static constexpr int kTouchPriority = 10;
    static constexpr float kDragTolerance = 10;

    // A null-terminated list of items; none gives an empty menu.
    static MenuX* create(engine::MenuItem* item, ...);
    static MenuX* createWithItems(const std::vector<engine::MenuItem*>& items);
    bool init(const std::vector<engine::MenuItem*>& items) override;
    using SoundMenu::init;

    void setVisibleRect(const engine::Rect& rect) { m_visibleRect = rect; }
    const engine::Rect& getVisibleRect() const { return m_visibleRect; }

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

private:
    engine::Rect m_visibleRect;
    engine::Point m_beganAt;
};
