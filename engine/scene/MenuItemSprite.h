#pragma once
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item shown by up to three nodes: the normal picture, the one shown while the finger is over it and the
// one shown while it is disabled. A missing selected or disabled picture falls back to the normal one. The item
// takes the normal picture's size; the pictures are its children, so colour and opacity reach them.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Object* target = nullptr,
                                  SEL_MenuHandler selector = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Object* target, SEL_MenuHandler selector) {
        return create(normal, selected, nullptr, target, selector);
    }
    using MenuItem::init;
    virtual bool init(Node* normal, Node* selected, Node* disabled, Object* target, SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabled; }
    // Replacing a picture keeps the item's state (a selected item shows its new selected picture at once).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    Node* m_normal = nullptr;  // children, so owned through the child list
    Node* m_selectedImage = nullptr;
    Node* m_disabled = nullptr;
};

}  // namespace engine
