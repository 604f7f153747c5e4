/*
 * Turns picture file names into sprites and hands them to the sprite menu item, which switches
 * between them by state. Creation and the setters share one conversion, in which an empty name
 * becomes null. Passing an empty name to a setter therefore removes that state's picture.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {
namespace {
Node* pictureOrNull(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
}  // namespace

MenuItemImage* MenuItemImage::create() {
    return createAutoreleased<MenuItemImage>();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Object* target, SEL_MenuHandler selector) {
    return createAutoreleased<MenuItemImage>(normal, selected, disabled, target, selector);
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         Object* target, SEL_MenuHandler selector) {
    return MenuItemSprite::init(pictureOrNull(normal), pictureOrNull(selected), pictureOrNull(disabled), target,
                                selector);
}

void MenuItemImage::setNormalImage(const std::string& file) {
    // The Node pointer selects the inherited overload, so this does not call itself; the other two
    // setters work the same way.
    setNormalImage(pictureOrNull(file));
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    setSelectedImage(pictureOrNull(file));
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    setDisabledImage(pictureOrNull(file));
}

}  // namespace engine
