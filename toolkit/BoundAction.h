#pragma once
#include "engine/action/Action.h"
#include "engine/base/Object.h"

namespace engine {
class Node;
}

// Runs an action on a node fixed when it was made, whatever node runs this one, and lasts as long as that
// action. The effect helpers return these so that a caller can put an effect into its own sequence on any node.
class BoundAction : public engine::ActionInterval {
public:
    static BoundAction* create(engine::Node* node, engine::FiniteTimeAction* action);
    bool init(engine::Node* node, engine::FiniteTimeAction* action);
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;
    BoundAction* copy() const override;

    engine::Node* getBoundNode() const { return m_node.get(); }
    engine::FiniteTimeAction* getInnerAction() const { return m_action.get(); }

private:
    engine::Ref<engine::Node> m_node;
    engine::Ref<engine::FiniteTimeAction> m_action;
    bool m_innerRunning = false;
};
