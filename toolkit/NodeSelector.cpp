/*
 * Carries out one operation on a node when an action sequence reaches it. The object passed at
 * creation is the action to run or the child to add, and is retained until the selector dies.
 */
#include "toolkit/NodeSelector.h"

#include "engine/action/Action.h"
#include "engine/action/InstantActions.h"
#include "engine/scene/Node.h"

NodeSelector* NodeSelector::create(engine::Node* node, engine::Object* object) {
    return engine::createAutoreleased<NodeSelector>(node, object);
}

NodeSelector::~NodeSelector() {
    if (m_object) m_object->release();
}

bool NodeSelector::init(engine::Node* node, engine::Object* object) {
    m_node = node;
    m_object = object;
    if (m_object) m_object->retain();
    return true;
}

engine::FiniteTimeAction* NodeSelector::removeSelfStep(engine::Node* node) {
    NodeSelector* selector = create(node, nullptr);
    selector->setRemaining(1);
    return engine::CallFunc::create(selector, callfunc_selector(NodeSelector::removeFromParentAndCleanup));
}

void NodeSelector::removeFromParentAndCleanup() {
    if (m_node) m_node->removeFromParentAndCleanup(true);
}

void NodeSelector::show() {
    if (m_node) m_node->setVisible(true);
}

// The count drops even when the object is null or no action, so such a call uses up a run too.
// With a remaining count of 2, the third call does nothing.
void NodeSelector::runActionWithObject() {
    if (m_remaining <= 0) return;
    --m_remaining;
    if (auto* action = dynamic_cast<engine::Action*>(m_object); action && m_node) m_node->runAction(action);
}

// Counts down as runActionWithObject does, from the same counter.
void NodeSelector::addChildWithObjectAndInt() {
    if (m_remaining <= 0) return;
    --m_remaining;
    if (auto* child = dynamic_cast<engine::Node*>(m_object); child && m_node) m_node->addChild(child, m_zOrder);
}
