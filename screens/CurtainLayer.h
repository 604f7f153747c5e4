#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}

// A stage curtain of two halves that the scripts open and close around a scene change. Closed, the halves overlap
// by a tenth of the width. The moves are relative: open and close must alternate, and a second open moves the
// halves further out.
class CurtainLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 998;
    static constexpr float kDuration = 0.6f;

    // Builds the curtain, closed, and adds it to parent; null (and nothing added) without a parent.
    static CurtainLayer* create(engine::Node* parent);
    bool init() override;
    using engine::Layer::init;

    // Both do nothing when a half is missing.
    void open();
    void close();
    void dismiss();

    engine::Sprite* getLeftHalf() const { return m_left; }
    engine::Sprite* getRightHalf() const { return m_right; }

private:
    // Left half by dx turning by angle, the right half the mirror of it.
    void move(float dx, float angle);

    engine::Sprite* m_left = nullptr;  // children: the layer keeps them
    engine::Sprite* m_right = nullptr;
};
