#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Object;
class Touch;
}  // namespace engine

// The badge collection: a modal panel over the scene with a scrolling grid of every badge of the catalogue, the
// held ones bright and not tappable, the others faded; tapping a faded badge tells at which level it is earned.
// While on the stage it claims every touch at the modal priority, so nothing below reacts; the grid's scroll view
// (before it) and the badge menus (registered after it) still get theirs.
class BadgeLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 998;
    static constexpr int kTouchPriority = -128;
    static constexpr int kScrollTouchPriority = -129;
    static constexpr float kCellSize = 180;
    static constexpr int kFadedOpacity = 76;

    // Builds the panel and adds it to parent; null (and nothing added) without a parent.
    static BadgeLayer* create(engine::Node* parent);
    bool init() override;
    using engine::Layer::init;

    void dismiss();
    void dismiss(engine::Object* sender) { dismiss(); }
    // A faded badge's tap: its item's tag is the badge's level.
    void showMessage(engine::Object* sender);

    bool touchBegan(engine::Touch* touch) override { return true; }

private:
    void addBackground();
    void addReturnButton();
    void addGrid();
};
