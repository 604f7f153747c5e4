/*
 * Passes start, step and stop on to an inner action that runs on its own node; the outer target
 * only drives the timing.
 */
#include "toolkit/BoundAction.h"

#include "engine/scene/Node.h"

BoundAction* BoundAction::create(engine::Node* node, engine::FiniteTimeAction* action) {
    return engine::createAutoreleased<BoundAction>(node, action);
}

bool BoundAction::init(engine::Node* node, engine::FiniteTimeAction* action) {
    if (!node || !action) return false;
    m_node = node;
    m_action = action;
    return initWithDuration(action->getDuration());
}

void BoundAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_action->startWithTarget(m_node.get());
    m_innerRunning = true;
}

void BoundAction::stop() {
    // The flag keeps stop from reaching an inner action that was not started or was already
    // stopped.
    if (m_innerRunning) m_action->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void BoundAction::update(float t) {
    if (m_innerRunning) m_action->update(t);
}

BoundAction* BoundAction::copy() const {
    // The inner action is copied as well, so the two do not share progress; the node stays the
    // same.
    return create(m_node.get(), static_cast<engine::FiniteTimeAction*>(m_action->copy()));
}
