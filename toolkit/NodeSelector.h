#pragma once
#include <climits>

#include "engine/base/Object.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

// Lets one instant step of an action sequence do something to a node at the right moment: it is the target of a
// call-function step whose selector is one of the operations below. The object operations run at most
// `remaining` times, so a step that sits in a repeated sequence cannot add the same child twice.
class NodeSelector : public engine::Object {
public:
    static NodeSelector* create(engine::Node* node, engine::Object* object);
    ~NodeSelector() override;
    bool init(engine::Node* node, engine::Object* object);
    // The step of a sequence in which node removes itself from its parent (with clean-up), once.
    static engine::FiniteTimeAction* removeSelfStep(engine::Node* node);

    void removeFromParentAndCleanup();
    void show();
    void runActionWithObject();
    void addChildWithObjectAndInt();

    void setZOrder(int zOrder) { m_zOrder = zOrder; }
    int getZOrder() const { return m_zOrder; }
    void setRemaining(int remaining) { m_remaining = remaining; }
    int getRemaining() const { return m_remaining; }
    engine::Node* getNode() const { return m_node; }
    engine::Object* getObject() const { return m_object; }

private:
    engine::Node* m_node = nullptr;  // not retained: the step belongs to the node's own actions
    engine::Object* m_object = nullptr;
    int m_zOrder = 0;
    int m_remaining = INT_MAX;
};
