#pragma once
#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A sprite menu item made from picture files (read through the texture cache). An empty name means no picture
// for that state. A picture that does not load leaves its state without one (the texture cache logs it), so a
// missing asset costs the picture, not the button.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", Object* target = nullptr,
                                 SEL_MenuHandler selector = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Object* target,
                                 SEL_MenuHandler selector) {
        return create(normal, selected, "", target, selector);
    }
    using MenuItemSprite::init;
    bool init() override { return init("", "", "", nullptr, nullptr); }
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      Object* target, SEL_MenuHandler selector);

    using MenuItemSprite::setDisabledImage;
    using MenuItemSprite::setNormalImage;
    using MenuItemSprite::setSelectedImage;
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
};

}  // namespace engine
