/*
 * Shows one of up to three child nodes according to the item's state. The picture setters go
 * through replaceImage, and each state change updates the base class first, because
 * updateImagesVisibility reads the state from there. Colour and opacity go to hidden pictures too,
 * so they match when their turn comes.
 */
#include "engine/scene/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                       SEL_MenuHandler selector) {
    return createAutoreleased<MenuItemSprite>(normal, selected, disabled, target, selector);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Object* target, SEL_MenuHandler selector) {
    if (!MenuItem::init(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    // Without this, setting the same picture again would remove it as the old one and leave the
    // slot pointing at a removed child.
    if (slot == image) return;
    if (image) {
        if (image->getParent() != this) addChild(image, zOrder);
        // The picture's corner sits on the item's origin, so the normal picture covers the touch
        // area exactly.
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(Point(0, 0));
    }
    if (slot) removeChild(slot, true);
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image, 0);
    // Clearing the normal picture keeps the last size, and with it the touch area.
    if (m_normal) setContentSize(m_normal->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image, 0);
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normal;
    // Disabled wins over selected: an item that is both shows its disabled picture, or the normal
    // one if it has none.
    if (!isEnabled()) {
        if (m_disabled) shown = m_disabled;
    } else if (isSelected() && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normal, m_selectedImage, m_disabled}) {
        if (image) image->setColor(color);
    }
}

}  // namespace engine
