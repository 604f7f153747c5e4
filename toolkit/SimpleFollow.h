#pragma once
#include "engine/action/Action.h"

namespace engine {
class Node;
}

// Keeps its target on the followed node's position, every frame, until the followed node leaves the stage.
class SimpleFollow : public engine::Action {
public:
    static SimpleFollow* create(engine::Node* followed);
    ~SimpleFollow() override;
    bool init(engine::Node* followed);
    void step(float dt) override;
    bool isDone() const override;
    // A copy keeps only the tag and follows nothing.
    SimpleFollow* copy() const override;

private:
    engine::Node* m_followed = nullptr;
};
